# Each target's sources are compiled in batches of 16 (unity build): the Qt
# and standard headers are read and their inline code compiled once per
# batch instead of once per file, which takes most of the compile time.
# Off with -DCMAKE_UNITY_BUILD=OFF; the batch size with
# -DCMAKE_UNITY_BUILD_BATCH_SIZE=N.
#
# In one batch the files share one scope: two files of a target must not
# give a file-local helper (anonymous namespace, static, macro) the same
# name (tests/unity_names.sh, ctest `unity_names`, checks this).
if(NOT DEFINED CMAKE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()
if(NOT DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
endif()
