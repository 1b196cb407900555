#pragma once
// What the engine tests share: the run's record (the engine's own stand-in for a window),
// temporary folders, and upper-casing as the program does it.

#include <string>

#include "files/name_text.h"
#include "scenario/run_log.h"
#include "support/temp_folder.h"

namespace fixture {

using Folder = test_support::TempFolder;

// Upper-cases a-z as the program does with chosen paths.
inline std::string Shout(std::string s) { return files::UpperCase(std::move(s)); }

}  // namespace fixture
