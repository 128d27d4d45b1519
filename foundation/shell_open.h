#pragma once
// Opening documents and web addresses with the desktop, and starting the
// program's helper programs.
//
// Nothing goes through a shell: a target or a parameter is one argument of
// its own, however many blanks or quotation marks it holds, so no quotation
// marks are put around it. Both calls return at once with the launch result;
// a caller that reports failures reads started and message.

#include <string>
#include <vector>

#include "platform/shell/launch.h"

namespace zt {

// Opens a file or a web address with the desktop's handler for it (the
// default browser for an address).
platform::LaunchResult OpenWithShell(const std::string& target);

// Starts the program with the parameter as its only argument (an empty
// parameter is an empty argument), in the program's own folder. A program
// path in the stored "\" form is accepted; a bare name is looked up in PATH
// and starts in the caller's folder.
platform::LaunchResult RunWithParams(const std::string& program, const std::string& parameter);

// The same with several arguments, each passed as it is.
platform::LaunchResult RunWithParams(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace zt
