# The map of the layers: each folder may include the headers of the folders it links (its own and
# those below it) and no other folder's; the folders without Qt include no Qt header. The one
# exception: vexa-cli's upload reads, fits and encodes its picture with pictures/, and its check of
# a whole picture decodes it. Besides, protocol/ speaks no client's language: no display text
# (words for the user), numbered message or client's controls.
# ROOT: the tree to look at (the sources, or a fixture of tests/layers/fixtures).
cmake_policy(SET CMP0007 NEW)
cmake_policy(SET CMP0057 NEW)
if(NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "CheckLayers needs ROOT, a folder")
endif()

# folder: the folders below it
set(below_os "")
set(below_serial os)
set(below_protocol serial os)
set(below_scale protocol serial os)
set(below_texts os)
set(below_dialogs pictures scale protocol serial texts os)
set(below_pictures scale protocol serial os texts)
set(below_measure pictures dialogs scale protocol serial os texts)
set(below_app measure pictures dialogs scale protocol serial os texts)
set(below_sim pictures scale protocol serial os texts)
set(below_launcher dialogs pictures texts os)
set(below_cli scale protocol serial os)
set(folders os serial protocol scale texts dialogs pictures measure app sim launcher cli)
set(without_qt os serial protocol scale cli)
set(allowed "^${ROOT}/cli/(UploadCommand|WholePicture)\\.cpp: #include[ \t]*\"pictures/")

set(found "")
foreach(folder ${folders})
  file(GLOB sources ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
      string(REGEX MATCH "[<\"]([^>\"]+)" included "${line}")
      set(included "${CMAKE_MATCH_1}")
      set(against FALSE)
      if(included MATCHES "^([a-z]+)/" AND CMAKE_MATCH_1 IN_LIST folders
         AND NOT CMAKE_MATCH_1 STREQUAL folder AND NOT CMAKE_MATCH_1 IN_LIST below_${folder})
        set(against TRUE)
      elseif(folder IN_LIST without_qt AND included MATCHES "^Q[A-Za-z]+")
        set(against TRUE)
      endif()
      if(against AND NOT "${source}: ${line}" MATCHES "${allowed}")
        list(APPEND found "${source}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

# Outside comments: a string literal with two words in it, or the client's vocabulary.
set(displayText "\"[^\"]*[A-Za-z][ ][A-Za-z][^\"]*\"")
set(clientWords "(^|[^A-Za-z_])(ButtonSet|NoticeText|NoticeKind|MessageText|MessageBox|Msg|Message[ \t]*\\([ \t]*[0-9])")
file(GLOB sources ${ROOT}/protocol/*.h ${ROOT}/protocol/*.cpp)
foreach(source ${sources})
  file(STRINGS ${source} lines)
  foreach(line ${lines})
    string(REGEX REPLACE "//.*$" "" code "${line}")
    string(REPLACE ";" "\\;" code "${code}") # one entry of found, semicolons and all
    if(code MATCHES "${displayText}" OR code MATCHES "${clientWords}")
      string(STRIP "${code}" code)
      list(APPEND found "${source}: ${code}")
    endif()
  endforeach()
endforeach()

# One line each, as read (a fatal error's text would be wrapped).
if(found)
  list(JOIN found "\n" text)
  message(NOTICE "against the layers:\n${text}")
  list(LENGTH found count)
  message(FATAL_ERROR "${count} lines against the layers")
endif()
