# The port's sources (README.md beside this folder).
set(port_sources
  # The console: its device beneath the Terminal, its view, the choice of the view, the pieces
  # for a console that passes sequences on, its keys.
  terminal_device.cpp console_view.cpp console_choice.cpp sequence_pieces.cpp console_keys.cpp stream_keys.cpp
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
