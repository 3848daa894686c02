# The port's sources, a system facility in each (README.md beside this folder).
set(port_sources
  # The terminal: its device beneath the Terminal, which draws on it; the
  # terminal chosen to show the console; its raw modes, its size, the signals
  # it answers and the bytes a stop sends; the final screen on standard
  # output; keys and the locale's charset.
  terminal_device.cpp display_terminal.cpp terminal_modes.cpp terminal_size.cpp terminal_signals.cpp stop_bytes.cpp
  final_screen.cpp key_bytes.cpp charset.cpp argument_text.cpp
  # Files and devices, errno meanings.
  file_calls.cpp file_errors.cpp printer_device.cpp printer_errors.cpp printer_status.cpp serial_device.cpp
  line_settings.cpp tick_wait.cpp
  # Signals, the clock, tones.
  signals.cpp clock.cpp tone_output.cpp alsa_tone.cpp bell_tone.cpp speaker_tone.cpp)
list(TRANSFORM port_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
target_sources(platform PRIVATE ${port_sources})
# The sound card's tone plays on a thread of its own; its library is loaded
# when a tone first needs it.
find_package(Threads REQUIRED)
target_link_libraries(platform PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
