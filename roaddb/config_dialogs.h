// The save and load dialogs of every configuration file of the program.
//
// Each kind of file has its extension, its dialog titles, its file type
// entry and a remembered file name that the save and load dialogs of the
// kind share and propose next time (in the data folder). The dialogs know
// nothing of the contents: each hands the chosen path to the writer or
// reader of the module that owns the file.
#pragma once

#include "platform/common_dialogs.h"
#include "roaddb/sec_commands.h"
#include "platform/window.h"

#include <string>

namespace kv {

// Every dialog fills the one file dialog request of the program,
// SharedFileDialog (roaddb/sec_commands.h), afresh; FileDialogPath
// (roaddb/sec_file.h) is its path.

// The remembered name of a kind by its extension ("cf3", "c11", "pci", ...).
std::string& ConfigFileName(const std::string& extension);
// Forgets the names that live for the run only (tests).
void ClearRunConfigFileNames();

// A file name cut at its second ".": the file dialog appends its default
// extension to a name typed with one of its own (name.cf3.txt -> name.cf3).
std::string CutAtSecondDot(const std::string& path);

// Each returns 0 (the two PCI dialogs: 0 when a file was chosen, 1 when not).
int SaveDbConfigDialog(WindowHandle owner);           // .cf1
int LoadDbConfigDialog(WindowHandle owner);
int SaveRoadPrintConfigDialog(WindowHandle owner);    // .cf3
int LoadRoadPrintConfigDialog(WindowHandle owner);
int SaveSignPrintConfigDialog(WindowHandle owner);    // .cf4
int LoadSignPrintConfigDialog(WindowHandle owner);
int SaveDistressPrintConfigDialog(WindowHandle owner);  // .cf6
int LoadDistressPrintConfigDialog(WindowHandle owner);
int SaveSamplesPrintConfigDialog(WindowHandle owner);  // .cf7
int LoadSamplesPrintConfigDialog(WindowHandle owner);
int SavePciPrintConfigDialog(WindowHandle owner);     // .cf8
int LoadPciPrintConfigDialog(WindowHandle owner);
int SaveSensorReportConfigDialog(WindowHandle owner);  // .cf9
int LoadSensorReportConfigDialog(WindowHandle owner);
int SaveSensorRawConfigDialog(WindowHandle owner);    // .c10
int LoadSensorRawConfigDialog(WindowHandle owner);
int SaveDistressConfigDialog(WindowHandle owner);     // .c11
int LoadDistressConfigDialog(WindowHandle owner);
int SaveSensorConfigDialog(WindowHandle owner);       // .c12
int LoadSensorConfigDialog(WindowHandle owner);
int SaveSignsConfigDialog(WindowHandle owner);        // .c13
int LoadSignsConfigDialog(WindowHandle owner);
int SaveMapPrintConfigDialog(WindowHandle owner);     // .c14
int LoadMapPrintConfigDialog(WindowHandle owner);
int SaveFunctionKeyPrintConfigDialog(WindowHandle owner);  // .c15
int LoadFunctionKeyPrintConfigDialog(WindowHandle owner);
int SaveNoiriPrintConfigDialog(WindowHandle owner);   // .c16
int LoadNoiriPrintConfigDialog(WindowHandle owner);
// The PCI deduct point tables: the remembered name (ConfigFileName("pci"))
// holds the chosen file afterwards, which the PCI window then writes or reads.
int SavePciTablesDialog(WindowHandle owner);
int LoadPciTablesDialog(WindowHandle owner);

// The two sign-file dialogs of the signs window (no remembered name).
int SaveSignChangesDialog(WindowHandle owner);
int UpdateSignDatabaseDialog(WindowHandle owner);

}  // namespace kv
