# Makes the built-in levels: cmake -DGENERATOR=... -DCONTENT_AREA=... -DOUT=... [-DFROM=...] -P MakeLevels.cmake
# With FROM naming a folder that holds level 100, the levels are copied from it;
# otherwise they are generated on two cores.
if(FROM AND EXISTS "${FROM}/100/100.json")
  message(STATUS "Copying the built-in levels from ${FROM}")
  file(REMOVE_RECURSE "${OUT}")
  file(COPY "${FROM}/" DESTINATION "${OUT}")
  file(GLOB_RECURSE copied "${OUT}/*")
  file(TOUCH_NOCREATE ${copied})
  return()
endif()
# A layer from before the levels shipped region layers would be installed beside the new one.
file(GLOB stale_layers "${OUT}/*/Diff.png")
if(stale_layers)
  file(REMOVE ${stale_layers})
endif()
execute_process(
  COMMAND "${GENERATOR}" generate --quiet --jobs 2 --content-area "${CONTENT_AREA}" --out "${OUT}" 1-100
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "spotdiff-levelgen could not make the built-in levels")
endif()
