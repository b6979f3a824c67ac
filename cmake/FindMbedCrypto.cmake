# mbedTLS's crypto library (the save file's PBKDF2 and AES): Debian's libmbedtls-dev natively, the
# copy built by scripts/web-deps.sh for the browser. Neither ships a CMake package of its own.
find_path(MbedCrypto_INCLUDE_DIR mbedtls/pkcs5.h)
find_library(MbedCrypto_LIBRARY mbedcrypto)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(MbedCrypto REQUIRED_VARS MbedCrypto_LIBRARY MbedCrypto_INCLUDE_DIR)

if(MbedCrypto_FOUND AND NOT TARGET MbedCrypto::MbedCrypto)
  add_library(MbedCrypto::MbedCrypto UNKNOWN IMPORTED)
  set_target_properties(MbedCrypto::MbedCrypto PROPERTIES
    IMPORTED_LOCATION ${MbedCrypto_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${MbedCrypto_INCLUDE_DIR})
endif()
