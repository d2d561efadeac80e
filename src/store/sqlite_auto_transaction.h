// A transaction on a SQLiteDB that ends by itself when it goes out of scope.
#pragma once

namespace kx {

class SQLiteDB;

class SQLiteAutoTransaction
{
public:
    explicit SQLiteAutoTransaction(SQLiteDB& db) : m_db(db) {}
    virtual ~SQLiteAutoTransaction();
    SQLiteAutoTransaction(const SQLiteAutoTransaction&) = delete;
    SQLiteAutoTransaction& operator=(const SQLiteAutoTransaction&) = delete;

    // False when already begun, without a connection, or when "BEGIN" fails.
    bool Begin();
    // Runs "END"; true when it succeeded.
    bool Commit();
    bool IsActive() const { return m_active; }
    // The result code of the last "BEGIN" or "END" (21 when none could run).
    int LastResult() const { return m_lastResult; }

private:
    SQLiteDB& m_db;
    bool m_active = false;
    int m_lastResult = 21;
};

} // namespace kx
