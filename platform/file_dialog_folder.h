// The folder the file dialogs open in when the name they propose has no
// folder of its own ("*.sec", or none at all).
#pragma once

#include "platform/common_dialogs.h"

#include <functional>
#include <string>

namespace kv {

// The program gives its current data folder (a path ending in "/"; an
// empty one leaves the name as it stands). Gives back the one set before.
std::function<std::string()> SetFileDialogFolder(std::function<std::string()> folder);

// The path the dialog proposes: the request's, in that folder when it names
// none.
std::string FileDialogStartPath(const FileDialogRequest& request);

}  // namespace kv
