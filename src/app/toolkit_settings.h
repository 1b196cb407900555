#pragma once
// The program keeps no settings, and Qt's file dialog must not keep any for it either: it
// would write its history, last folder and view mode to the user's QtProject.conf and open
// the next run in the remembered folder.

// Points every QSettings file of the process at a place where no file can be read or made.
// Call before the first dialog is created.
void KeepNoToolkitSettings();
