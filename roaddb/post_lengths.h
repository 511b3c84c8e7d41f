// Two steps of the database analysis that fill fields of the marked
// records from other data: the record length from the mile posts, and the
// "From" and "To" descriptions from a text file of "From TO To" lines.
#pragma once

#include "platform/window.h"

namespace kv {

// Record length (field 30) of each marked record from its posts, when the
// analysis choice "Calculate Length Based on Mile Post Data" is set. Returns 0.
int ComputeRecordLengths();
// "From" and "To" of the records from CurrentRecord on, one line of the text
// file FileDialogPath each. Nothing when the file cannot be opened. Returns 0.
int ReadRoadDescriptions();
// The open-file dialog "READ FROM/TO FROM THIS TEXT FILE" and the reader;
// does nothing unless the analysis choice of a text file is set. Returns 0.
int ReadFromToTextFileDialog(WindowHandle owner);

}  // namespace kv
