#pragma once

#include <QString>

namespace ocrelis::ui {

// The folder the last workbook was saved to or opened from, kept in the user's settings, where
// the open dialog starts; the user's documents folder until there is one, or when it is gone.
QString workbookFolder();
// `file` was saved or opened: its folder becomes the workbook folder.
void rememberWorkbookFolder(const QString& file);
// The name, without folder and extension, of the last workbook saved or opened by this run of
// the program ("TP groupe 3"); empty until there is one. Not kept between runs: the next pupil
// at the computer is another group.
QString lastWorkbookName();

}  // namespace ocrelis::ui
