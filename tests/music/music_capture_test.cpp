// End to end with a real sound server started here: a tone played into a null output is heard
// through its monitor, becomes the music picture and reaches the simulated keyboard as key
// colours; the capture follows a new default output and comes back after the server restarts.
#include "features/music/music_effects.h"
#include "features/music/music_logic.h"
#include "features/music/pulse_capture.h"
#include "lighting/lighting_fixture.h"
#include "sim/sim_firmware.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <atomic>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Waits (polling) until the condition holds or the deadline passes.
bool Eventually(const std::function<bool()>& condition, int deadlineMs = 10000)
{
    for (int waited = 0; waited < deadlineMs; waited += 20) {
        if (condition())
            return true;
        QThread::msleep(20);
    }
    return condition();
}

// A private PulseAudio server with one null output, stopped by its process id.
class SoundServer
{
public:
    explicit SoundServer(const QString& folder) : m_folder(folder)
    {
        QDir().mkpath(folder + QStringLiteral("/home"));
        QDir().mkpath(folder + QStringLiteral("/runtime"));
        QFile::setPermissions(folder + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("HOME"), folder + QStringLiteral("/home"));
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder + QStringLiteral("/runtime"));
        m_env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), folder + QStringLiteral("/runtime/pulse"));
        m_env.insert(QStringLiteral("PULSE_SERVER"), Address());
    }
    ~SoundServer() { Stop(); }

    QString Socket() const { return m_folder + QStringLiteral("/runtime/native"); }
    QString Address() const { return QStringLiteral("unix:") + Socket(); }

    bool Start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty())
            return false;
        m_server.setProcessEnvironment(m_env);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("--daemonize=no"), QStringLiteral("--system=false"),
                        QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"), QStringLiteral("--disable-shm"),
                        QStringLiteral("-L"),
                        QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + Socket(),
                        QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=ci_sink")});
        if (!m_server.waitForStarted(5000))
            return false;
        if (!Eventually([this] { return Pactl({QStringLiteral("info")}); }, 10000))
            return false;
        return Pactl({QStringLiteral("set-default-sink"), QStringLiteral("ci_sink")});
    }

    void Stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(3000)) {
            m_server.kill();
            m_server.waitForFinished(3000);
        }
    }

    bool Pactl(const QStringList& arguments)
    {
        QProcess pactl;
        pactl.setProcessEnvironment(m_env);
        pactl.start(QStringLiteral("pactl"), arguments);
        return pactl.waitForFinished(5000) && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
    }

    // A 1 kHz tone of some seconds played into an output, in the background.
    void PlayTone(const QString& sink)
    {
        const QString file = m_folder + QStringLiteral("/tone.raw");
        QFile raw(file);
        if (raw.open(QIODevice::WriteOnly)) {
            std::vector<float> values;
            for (int n = 0; n < 48000 * 8; ++n) {
                const auto v = static_cast<float>(0.5 * std::sin(2 * 3.14159265358979 * 1000 * n / 48000.0));
                values.push_back(v);
                values.push_back(v);
            }
            raw.write(reinterpret_cast<const char*>(values.data()), static_cast<qint64>(values.size() * sizeof(float)));
        }
        m_player.setProcessEnvironment(m_env);
        m_player.start(QStringLiteral("pacat"), {QStringLiteral("--playback"), QStringLiteral("--device=") + sink,
                                                 QStringLiteral("--format=float32le"), QStringLiteral("--rate=48000"),
                                                 QStringLiteral("--channels=2"), file});
        m_player.waitForStarted(5000);
    }
    void StopTone()
    {
        m_player.kill();
        m_player.waitForFinished(3000);
    }

private:
    QString m_folder;
    QProcessEnvironment m_env;
    QProcess m_server;
    QProcess m_player;
};

class MusicCaptureTest : public LightingFixture
{
};

TEST_F(MusicCaptureTest, ATonePlayedOnThePcLightsTheSimulatedKeyboard)
{
    SoundServer server(folder.Path() + QStringLiteral("/pulse"));
    if (!server.Start())
        GTEST_SKIP() << "no PulseAudio server could be started here";

    // Made by the music thread when the mode is first chosen.
    std::atomic<PulseCapture*> capture{nullptr};
    const std::string address = server.Address().toStdString();
    MusicLayout layout;
    layout.rows = 6;
    layout.columns = 16;
    layout.matrix[5][6] = kKeyA; // near the bottom, at image column 90: slots near 1 kHz
    MusicLogic music{MusicContext{db, link, positions, picture, [] { return kLightProfile; }, [] { return true; },
                                  [&layout] { return layout; }, nullptr, [&capture, address] {
                                      auto made = std::make_unique<PulseCapture>(address);
                                      made->Start();
                                      capture = made.get();
                                      return std::unique_ptr<SampleSource>(std::move(made));
                                  }}};
    music.BuildKeyMap(layout);
    music.visualizer.SetForegroundType(music::effect::kWhite);
    music.visualizer.SetBackgroundType(music::effect::kBlack);
    music.PrepareCapture();
    // No connection to the sound server until music lighting is chosen.
    EXPECT_EQ(music.Status(), CaptureStatus::Starting);
    EXPECT_EQ(capture.load(), nullptr);
    music.SetMusicMode(true);
    ASSERT_TRUE(Eventually([&] { return capture.load() != nullptr; }));
    ASSERT_TRUE(Eventually([&] { return capture.load()->Status() == CaptureStatus::Capturing; }));
    EXPECT_EQ(capture.load()->MonitorName(), "ci_sink.monitor");

    auto keyLit = [&] {
        music.PaintMusicKeys();
        const std::vector<std::uint8_t> frame = keyboard->Inspect([](const SimFirmware& f) { return f.MusicFrame(); });
        const std::size_t at = 3 * static_cast<std::size_t>(positions.PositionOf(kKeyA));
        return frame.size() > at && frame[at] > 0;
    };
    server.PlayTone(QStringLiteral("ci_sink"));
    EXPECT_TRUE(Eventually(keyLit)) << "no lit frame reached the keyboard";
    server.StopTone();

    // A new default output: the capture moves to its monitor, also while the mode is off and
    // nothing reads the sound.
    music.SetMusicMode(false);
    ASSERT_TRUE(server.Pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                              QStringLiteral("sink_name=ci_other")}));
    ASSERT_TRUE(server.Pactl({QStringLiteral("set-default-sink"), QStringLiteral("ci_other")}));
    EXPECT_TRUE(Eventually([&] { return capture.load()->MonitorName() == "ci_other.monitor"; }));

    // The server goes away and comes back: the capture says so, then listens again.
    server.Stop();
    EXPECT_TRUE(Eventually([&] { return capture.load()->Status() == CaptureStatus::NoSoundServer; }));
    ASSERT_TRUE(server.Start());
    EXPECT_TRUE(Eventually([&] {
        return capture.load()->Status() == CaptureStatus::Capturing && capture.load()->MonitorName() == "ci_sink.monitor";
    }));
    music.Stop();
}

// Without any sound server the capture says so and music lighting still runs on silence. The
// capture moves only as its reader runs it: reading, or keeping it alive while the mode is off.
TEST(PulseCapture, NoServerIsToldAndNothingIsRead)
{
    for (const bool reading : {true, false}) {
        SCOPED_TRACE(reading ? "reading" : "kept alive");
        PulseCapture capture("unix:/nonexistent/kelvaronix/native");
        capture.Start();
        float values[16];
        std::size_t got = 0;
        EXPECT_TRUE(Eventually([&] {
            if (reading)
                got += capture.Read(values, 16);
            else
                capture.KeepAlive();
            return capture.Status() == CaptureStatus::NoSoundServer;
        }, 5000));
        EXPECT_EQ(got + capture.Read(values, 16), 0U);
    }
}

} // namespace
} // namespace kx::test
