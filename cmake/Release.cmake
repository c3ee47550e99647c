# What a release zip holds, in one folder "Citrelle/": the program, the readme
# for users (Windows-1251, CR LF), the licence and the licences of what the
# program links statically. tools/release.sh installs these into a staging
# folder and packs them as the zip named in release/package-name.txt.
#
# (CPack's ZIP generator is not used: it packs the staged files in the order the
# file system lists them, which on ext4 follows a hash seeded per file system, so
# two machines would make different zips of the same files.)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(citrelle_platform win64)
else()
  set(citrelle_platform win32)
endif()
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/release/package-name.txt
  CONTENT "citrelle-${PROJECT_VERSION}-${citrelle_platform}\n")

# The licence as a Windows user's editor shows it: CR LF line ends.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE citrelle_license)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/release/license.txt CONTENT "${citrelle_license}" @ONLY NEWLINE_STYLE CRLF)

# Installing builds the program alone, not every test of the build folder.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
install(TARGETS citrelle RUNTIME DESTINATION Citrelle)
install(FILES ${PROJECT_SOURCE_DIR}/release/readme.txt ${PROJECT_BINARY_DIR}/release/license.txt
  ${PROJECT_SOURCE_DIR}/release/third-party.txt DESTINATION Citrelle)
