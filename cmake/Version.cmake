# The version is that of the delivered texts: vexa's Version_Info. VexaSetup, the medium that
# installs this vexa, shows it too (CompanyInfo.ini's VersionNumber), so the two must agree.
function(vexa_ini_value file key out)
  file(STRINGS ${file} lines REGEX "^${key}=")
  list(GET lines 0 line)
  string(REGEX REPLACE "^${key}=" "" value "${line}")
  string(STRIP "${value}" value)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
vexa_ini_value(${PROJECT_SOURCE_DIR}/assets/text/System.ini.utf8 Version_Info VEXA_VERSION)
vexa_ini_value(${PROJECT_SOURCE_DIR}/assets/text/CompanyInfo.ini.utf8 VersionNumber VEXA_SETUP_VERSION)
if(NOT VEXA_SETUP_VERSION STREQUAL VEXA_VERSION)
  message(FATAL_ERROR "CompanyInfo.ini's VersionNumber ${VEXA_SETUP_VERSION} is not System.ini's "
                      "Version_Info ${VEXA_VERSION}: change both")
endif()
