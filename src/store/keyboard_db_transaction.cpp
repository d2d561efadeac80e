// Several table operations as one transaction.
#include "store/keyboard_db_ops.h"

namespace kx {

bool KeyboardDB::RunTransaction(const std::function<bool()>& work)
{
    Lock lock(*this);
    if (m_transactionDepth > 0)
        return work();
    if (!m_db.IsOpen())
        return false;
    const int begun = m_db.Exec("BEGIN");
    if (begun != kSqliteOk) {
        NoteFailure(begun);
        return false;
    }
    m_transactionDepth = 1;
    m_transactionFailures = 0;
    const bool done = work();
    m_transactionDepth = 0;
    if (done && m_transactionFailures == 0) {
        const int ended = m_db.Exec("END");
        if (ended == kSqliteOk)
            return true;
        NoteFailure(ended);
    }
    // Nothing of a half-done piece of work may stay: the connection leaves the transaction too,
    // or every later write would silently join it.
    m_db.Exec("ROLLBACK");
    return false;
}

} // namespace kx
