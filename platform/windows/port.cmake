# The keys of a pipe are read on a thread of their own (the posix thread
# model of MinGW has std::thread); the sound device's library is loaded when
# a tone first needs it.
find_package(Threads REQUIRED)
target_link_libraries(platform PUBLIC Threads::Threads)
