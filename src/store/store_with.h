// A feature names the tables it uses as a small struct of table stores (LightingStores,
// PerformanceStores, ...) made from the one database; StoreWith says that an object offers them.
#pragma once

#include <type_traits>

namespace kx {

template <class Db, class... Tables>
concept StoreWith = (std::is_convertible_v<Db&, Tables&> && ...);

} // namespace kx
