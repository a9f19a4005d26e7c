# Installs the build into a fresh prefix, then configures, builds and runs the consumer project
# against it with find_package(Zavo).
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " cmd)
    message(FATAL_ERROR "${cmd} failed (${rc}):\n${out}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
run(${CMAKE_COMMAND} -S ${CONSUMER_SOURCE} -B ${WORK_DIR}/build
    -DCMAKE_PREFIX_PATH=${prefix}
    "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/consumer)

# The pkg-config files name the prefix given to cmake --install, not the configured one.
find_program(PKG_CONFIG pkg-config REQUIRED)
set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
execute_process(COMMAND ${PKG_CONFIG} --cflags --libs zavo-msgcodec
  RESULT_VARIABLE rc OUTPUT_VARIABLE flags ERROR_VARIABLE flags)
if(NOT rc EQUAL 0 OR NOT flags MATCHES "-I${prefix}/include( |$)"
   OR NOT flags MATCHES "-L${prefix}/${LIBDIR} " OR NOT flags MATCHES "-lzavo_corekit")
  message(FATAL_ERROR "pkg-config zavo-msgcodec from ${prefix}: ${flags}")
endif()
# The installed engine simulator finds its libraries from bin/.
run(${prefix}/bin/zavo-sim --print-day)
message(STATUS "consumer built and ran against ${prefix}")

# The installed crash report sender finds its libraries through its run path. Without argument
# it sends at once, with no window; with no mail client on the PATH it ends quietly, the
# archive kept in the report folder.
if(EXISTS ${prefix}/bin/faultpost)
  set(fp ${WORK_DIR}/faultpost)
  file(MAKE_DIRECTORY ${fp}/home ${fp}/config ${fp}/machine ${fp}/bin)
  run(${CMAKE_COMMAND} -E env
      ZAVO_HOME=${fp}/home XDG_CONFIG_HOME=${fp}/config ZAVO_MACHINE_CONFIG=${fp}/machine
      PATH=${fp}/bin
      "LSAN_OPTIONS=suppressions=${CONSUMER_SOURCE}/../../../faultpost/tests/lsan.supp"
      ${prefix}/bin/faultpost)
  if(NOT EXISTS ${fp}/home/Reports/Report.Zip)
    message(FATAL_ERROR "the installed faultpost left no report")
  endif()
  message(STATUS "installed faultpost sent its report")
endif()
