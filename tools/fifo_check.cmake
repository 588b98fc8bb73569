# Makes a named pipe at FIFO that nothing writes to, runs PROGRAM with ARGS
# (the pipe among them) and wants exit status 1 with OUTPUT in what it printed.
# A program that waited for a writer would run into the timeout.
file(REMOVE ${FIFO})
execute_process(COMMAND mkfifo ${FIFO} RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "cannot make the named pipe ${FIFO}")
endif()
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${PROGRAM} ${args} OUTPUT_VARIABLE out ERROR_VARIABLE err
  RESULT_VARIABLE status TIMEOUT 20)
file(REMOVE ${FIFO})
if(NOT status EQUAL 1 OR NOT "${out}${err}" MATCHES "${OUTPUT}")
  message(FATAL_ERROR "want status 1 and \"${OUTPUT}\", got status ${status}: ${out}${err}")
endif()
