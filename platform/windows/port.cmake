# The port's sources (README.md beside this folder).
set(port_sources
  # The console: its device beneath the Terminal, its view, the choice of the view, the pieces
  # for a console that passes sequences on, its keys.
  terminal_device.cpp console_view.cpp console_choice.cpp sequence_pieces.cpp console_keys.cpp stream_keys.cpp
  line_code_page.cpp
  argument_text.cpp
  # Files and devices, GetLastError meanings.
  file_calls.cpp file_errors.cpp printer_device.cpp serial_device.cpp tick_wait.cpp
  # Signals, the clock, tones.
  signals.cpp clock.cpp tone_output.cpp wave_tone.cpp)
list(TRANSFORM port_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
target_sources(platform PRIVATE ${port_sources})
# The keys of a pipe are read on a thread of their own (the posix thread
# model of MinGW has std::thread); the sound device's library is loaded when
# a tone first needs it.
find_package(Threads REQUIRED)
target_link_libraries(platform PUBLIC Threads::Threads)
# Each program's application manifest (program.manifest beside this file,
# its version the project's), as the resource Windows looks for; programs/
# adds FLIGHTPLAN_PROGRAM_SOURCES to every program. The resource script names
# the manifest's digest, so that an edit of the manifest (which
# reconfigures) compiles it again.
set(FLIGHTPLAN_VERSION_QUAD ${PROJECT_VERSION}.0)
set(manifest ${CMAKE_BINARY_DIR}/program.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/program.manifest ${manifest} @ONLY)
file(SHA256 ${manifest} manifest_digest)
set(manifest_resource ${CMAKE_BINARY_DIR}/program_manifest.rc)
file(CONFIGURE OUTPUT ${manifest_resource} CONTENT "// ${manifest_digest}\n1 24 \"${manifest}\"\n")
set(FLIGHTPLAN_PROGRAM_SOURCES ${manifest_resource} PARENT_SCOPE)
