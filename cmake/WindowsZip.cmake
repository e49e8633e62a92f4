# Packs vesmar.scr for Windows users: the program stripped of its debugging
# information and symbols, and README.txt and LICENSE.txt with the CRLF lines
# Windows editors expect, in one zip file.
#
#   cmake -DSCR=vesmar.scr -DSTRIP=STRIP -DSOURCE=SOURCE-TREE -DOUT=FILE.zip -P WindowsZip.cmake
foreach(var SCR STRIP SOURCE OUT)
  if(NOT ${var})
    message(FATAL_ERROR "WindowsZip.cmake needs -D${var}=...")
  endif()
endforeach()

get_filename_component(out_dir "${OUT}" DIRECTORY)
set(stage "${out_dir}/windows-zip")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}")

execute_process(COMMAND "${STRIP}" --strip-all -o "${stage}/vesmar.scr" "${SCR}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${STRIP} could not strip ${SCR}")
endif()

foreach(pair "README.md=README.txt" "LICENSE=LICENSE.txt")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  file(READ "${SOURCE}/${from}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${stage}/${to}" "${text}")
endforeach()

file(REMOVE "${OUT}")
# The files' times are the program's, so that the same build packs the same zip.
file(TIMESTAMP "${SCR}" mtime "%Y-%m-%d %H:%M:%S" UTC)
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${OUT}" --format=zip "--mtime=${mtime} UTC"
                        vesmar.scr README.txt LICENSE.txt
                WORKING_DIRECTORY "${stage}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not write ${OUT}")
endif()
file(REMOVE_RECURSE "${stage}")
