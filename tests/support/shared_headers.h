#pragma once
// The headers nearly every test source reads, precompiled once a build for
// all the test programs: GoogleTest's most of all, which otherwise takes a
// good part of each test program's compile time.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>
