# Fails when a source of serial/, protocol/ or cli/ includes a Qt header or a header of
# platform's Qt part, render/, library/, dialogs/ or app/ (the exceptions: vexa-cli's upload
# reads, fits and encodes its picture with render/, and its check of a whole picture decodes
# it); and when protocol/ speaks a client's language: a display text (words for the user), a
# numbered message, or a client's controls.
cmake_policy(SET CMP0007 NEW)
set(forbidden "#include[ \t]*[<\"](Q[A-Za-z]+|render/|library/|dialogs/|app/|platform/(PictureDrawing|BmpFile|BoxResample|TextBoxes|TextCodec|Dialogs|WindowThread)\\.h)")
set(allowed "^${ROOT}/cli/(UploadCommand|WholePicture)\\.cpp: #include[ \t]*\"render/")
set(found "")
foreach(folder serial protocol cli)
  file(GLOB sources ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "${forbidden}")
    foreach(line ${lines})
      if(NOT "${source}: ${line}" MATCHES "${allowed}")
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
    if(code MATCHES "${displayText}" OR code MATCHES "${clientWords}")
      string(STRIP "${code}" code)
      list(APPEND found "${source}: ${code}")
    endif()
  endforeach()
endforeach()

if(found)
  list(JOIN found "\n" text)
  message(FATAL_ERROR "against the layers:\n${text}")
endif()
