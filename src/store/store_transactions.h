// Several store operations as one, whichever tables they touch.
#pragma once

#include <functional>

namespace kx {

class StoreTransactions
{
public:
    // Runs work with every operation it calls inside one transaction (bulk writes join it instead
    // of starting their own). The transaction is committed only when work returns true and no
    // statement failed on the way; otherwise everything work wrote is rolled back and the result
    // is false. Other threads wait until it ends. Called again from inside work it just runs
    // work, as part of the outer transaction.
    virtual bool RunTransaction(const std::function<bool()>& work) = 0;

protected:
    ~StoreTransactions() = default;
};

} // namespace kx
