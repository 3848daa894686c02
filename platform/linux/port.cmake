# The sound card's tone plays on a thread of its own; its library is loaded
# when a tone first needs it.
find_package(Threads REQUIRED)
target_link_libraries(platform PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
