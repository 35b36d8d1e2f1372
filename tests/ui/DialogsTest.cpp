#include <gtest/gtest.h>

#include "ui/Dialogs.h"

namespace ocrelis::ui {
namespace {

TEST(Dialogs, FileTypesReadAsTheFiltersOfTheFileDialog) {
  struct Case {
    Dialogs::FileType type;
    const char* filter;
  };
  const Case cases[] = {
      {{"Excel", ".xlsx"}, "Excel (*.xlsx)"},
      {{"PNG", ".png"}, "PNG (*.png)"},
      {{"All", "*"}, "All (*)"},
      {{"Tous les fichiers", "*.*"}, "Tous les fichiers (*.*)"},
  };
  for (const Case& c : cases) EXPECT_EQ(nameFilter(c.type), c.filter) << c.filter;
}

TEST(Dialogs, ANameTypedWithoutExtensionTakesTheTypesOrElseTheDefaultOne) {
  struct Case {
    const char* path;
    const char* selected;
    const char* expected;
  };
  const Case cases[] = {
      {"/tmp/a", ".jpg", "/tmp/a.jpg"},    {"/tmp/a", "*", "/tmp/a.xlsx"},
      {"/tmp/a", "*.*", "/tmp/a.xlsx"},    {"/tmp/a", "", "/tmp/a.xlsx"},
      {"/tmp/a.csv", "*.*", "/tmp/a.csv"}, {"", ".xlsx", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(withDefaultExtension(c.path, c.selected, ".xlsx"), c.expected)
        << c.path << c.selected;
  }
}

}  // namespace
}  // namespace ocrelis::ui
