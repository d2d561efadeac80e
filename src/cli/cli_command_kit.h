// What the command-line tool's commands share: the parsed options, the answer in text or JSON,
// the one-line problems with their exit codes, the profile a command names, and sending what a
// change queued. The commands themselves: profiles and macros, keys, switch performance and
// device options; each returns the process exit code.
#pragma once

#include "cli/cli_commands.h"
#include "cli/command_session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QTextStream>

class QCommandLineParser;

namespace kx {

class CommandSession;

namespace cli {

struct Options
{
    bool json = false;
    QString profile;
    int layer = 0;
    QStringList words;
    QCommandLineParser* parser = nullptr;
};

class Output
{
public:
    Output(QTextStream& out, bool json) : m_out(out), m_json(json) {}
    // One answer: the JSON value for scripts, the text for people.
    void Emit(const QJsonValue& json, const QString& text)
    {
        if (m_json) {
            m_out << (json.isArray() ? QJsonDocument(json.toArray()) : QJsonDocument(json.toObject()))
                         .toJson(QJsonDocument::Indented);
        } else {
            m_out << text;
        }
    }

private:
    QTextStream& m_out;
    bool m_json;
};

// "PROBLEM See "kelvaronix-cli --help"." on standard error; exit code 2.
int Usage(QTextStream& err, const QString& problem);
// The problem on standard error; exit code 1.
int Failed(QTextStream& err, const QString& problem);

// A profile by its name (or its number); 0 when there is none.
int ProfileIdByName(CommandSession& session, const QString& name);
QString ProfileNameOf(CommandSession& session, int id);
// A macro by its name; 0 when there is none.
int MacroIdByName(CommandSession& session, const QString& name);
// The profile of --profile, else the active one; 0 with the reason told.
int ChosenProfile(CommandSession& session, const Options& o, QTextStream& err);
// Sends what the change queued: with a keyboard, after learning it (or reading a new database).
int SendQueued(CommandSession& session, QTextStream& err);

int ProfileCommand(CommandSession& session, const Options& o, Output& output, QTextStream& err);
int MacroCommand(CommandSession& session, const Options& o, Output& output, QTextStream& err);
int KeyCommand(CommandSession& session, const Options& o, Output& output, QTextStream& err);
int PerfCommand(CommandSession& session, const Options& o, Output& output, QTextStream& err);
int OptionsCommand(CommandSession& session, const Options& o, Output& output, QTextStream& err);
// "rules ..." on the application rules file at path; titlePattern is --title's value.
int AppRulesCommand(const QString& path, const QStringList& words, const QString& titlePattern, Output& output,
                    QTextStream& err);

} // namespace cli
} // namespace kx
