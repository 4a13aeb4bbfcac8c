# The outside libraries, found through pkg-config (Debian's -dev packages
# install their .pc files). Each becomes an imported target PkgConfig::<name>.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(CRYPTOPP REQUIRED IMPORTED_TARGET libcrypto++)
