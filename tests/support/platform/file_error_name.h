// The name of each reason a file failed, as the tests write it.
#pragma once

#include <string>

#include "platform/files.h"

std::string file_error_name(FileError e);
