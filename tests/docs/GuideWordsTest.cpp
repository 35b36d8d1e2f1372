// The teacher's guide names each control in bold, as the screen writes it. The screen's words
// are the program's own string literals, read here from its sources, so a caption renamed in
// the code and not in the guide (or the other way round) fails here.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace ocrelis::test {
namespace {

QString readText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

// Any run of white space, the line breaks of a caption and non-breaking spaces included, is
// one space: the guide wraps its lines where the screen does not.
QString normalised(const QString& text) { return text.simplified(); }

// Bytes of one C++ string literal's body with its escapes resolved (UTF-8 source).
QByteArray unescaped(const QByteArray& body) {
  QByteArray out;
  for (qsizetype i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c != '\\' || i + 1 >= body.size()) {
      out += c;
      continue;
    }
    const char e = body[++i];
    switch (e) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'x': {
        qsizetype j = i + 1;
        while (j < body.size() && j < i + 3 && isxdigit(static_cast<unsigned char>(body[j]))) ++j;
        out += static_cast<char>(body.mid(i + 1, j - i - 1).toInt(nullptr, 16));
        i = j - 1;
        break;
      }
      case 'u': {
        const char32_t code = body.mid(i + 1, 4).toUInt(nullptr, 16);
        out += QString::fromUcs4(&code, 1).toUtf8();
        i += 4;
        break;
      }
      default:
        out += e;
    }
  }
  return out;
}

// Every string literal of a C++ source, adjacent literals joined as the compiler joins them;
// comments and character literals are skipped.
QStringList stringLiterals(const QByteArray& source) {
  QStringList literals;
  QByteArray current;
  bool open = false;  // a literal was read and may still be continued by the next one
  for (qsizetype i = 0; i < source.size(); ++i) {
    const char c = source[i];
    if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
      i = source.indexOf('\n', i);
      if (i < 0) break;
      continue;
    }
    if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
      i = source.indexOf("*/", i + 2);
      if (i < 0) break;
      ++i;
      continue;
    }
    if (c == '\'') {
      // A digit separator (10'000) is not a character literal.
      if (i > 0 && isdigit(static_cast<unsigned char>(source[i - 1])) && i + 1 < source.size() &&
          isalnum(static_cast<unsigned char>(source[i + 1])))
        continue;
      for (++i; i < source.size() && source[i] != '\''; ++i)
        if (source[i] == '\\') ++i;
      continue;
    }
    if (c == '"') {
      qsizetype j = i + 1;
      for (; j < source.size() && source[j] != '"'; ++j)
        if (source[j] == '\\') ++j;
      current += unescaped(source.mid(i + 1, j - i - 1));
      open = true;
      i = j;
      continue;
    }
    if (open && !QChar::isSpace(static_cast<unsigned char>(c))) {
      literals << QString::fromUtf8(current);
      current.clear();
      open = false;
    }
  }
  if (open) literals << QString::fromUtf8(current);
  return literals;
}

// What the screen can show, in the forms a guide may name it: each literal whole, and for a
// field label such as "Délai avant la 1ère mesure :   s", the words before its colon. A
// literal with %1-style arguments becomes a pattern.
struct ScreenWords {
  QSet<QString> exact;
  std::vector<QRegularExpression> patterns;

  void add(const QString& literal) {
    const QString text = normalised(literal);
    if (text.isEmpty()) return;
    QStringList forms{text};
    const qsizetype colon = text.indexOf(QStringLiteral(" :"));
    if (colon > 0) forms << text.left(colon);
    static const QRegularExpression kArgument(QStringLiteral("%\\d"));
    static const QRegularExpression kLetter(QStringLiteral("\\p{L}"));
    for (const QString& form : forms) {
      if (!form.contains(kArgument)) {
        exact.insert(form);
        continue;
      }
      // A bare format such as "%1 %2" writes no word of its own and would match any name.
      if (!QString(form).remove(kArgument).contains(kLetter)) continue;
      QStringList parts = form.split(kArgument);
      for (QString& part : parts) part = QRegularExpression::escape(part);
      patterns.emplace_back(QStringLiteral("^") + parts.join(QStringLiteral(".+")) +
                            QStringLiteral("$"));
    }
  }
  bool shows(const QString& words) const {
    if (exact.contains(words)) return true;
    for (const auto& p : patterns)
      if (p.match(words).hasMatch()) return true;
    return false;
  }
};

ScreenWords screenWords() {
  ScreenWords words;
  QDirIterator it(QStringLiteral("src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                  QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    if (!f.open(QIODevice::ReadOnly)) continue;
    for (const QString& literal : stringLiterals(f.readAll())) words.add(literal);
  }
  return words;
}

// The pages written for the classroom: the teacher's guide and the pupil's sheet it links to.
const char* const kPages[] = {"docs/guide.md", "docs/fiche-eleve.md"};

// A page without its code blocks and inline code, where ** has no meaning.
QString pageProse(const char* path) {
  QString text = readText(QString::fromUtf8(path));
  text.remove(QRegularExpression(QStringLiteral("```.*?```"),
                                 QRegularExpression::DotMatchesEverythingOption));
  text.remove(QRegularExpression(QStringLiteral("`[^`\n]*`")));
  return text;
}

TEST(GuideWords, ReadsStringLiteralsAsTheCompilerJoinsThem) {
  const QStringList literals = stringLiterals(
      "// \"not this\"\nf(QStringLiteral(\"Masquer le \\n\" /* no */ \"graphique\"), 'x', '\"', "
      "10'000);\n"
      "g(\"caf\\xC3\\xA9\", \"appel\\u00E9\\u00A0\\\"blanc\\\"\");");
  EXPECT_EQ(literals, (QStringList{QStringLiteral("Masquer le \ngraphique"), QStringLiteral("café"),
                                   QStringLiteral("appelé\u00A0\"blanc\"")}));
}

TEST(GuideWords, MatchesCaptionsLabelsAndArgumentsButNotFragments) {
  ScreenWords words;
  words.add(QStringLiteral("Afficher le \ngraphique"));
  words.add(QStringLiteral("Délai avant la 1ère mesure :                 s"));
  words.add(QStringLiteral("Effacer la dernière mesure (%1)"));
  words.add(QStringLiteral("%1 (%2)"));
  struct Case {
    const char* words;
    bool shown;
  } cases[] = {
      {"Afficher le graphique", true},
      {"Délai avant la 1ère mesure", true},
      {"Effacer la dernière mesure (X)", true},
      {"Afficher", false},
      {"Délai avant la 1re mesure", false},
      {"Afficher le Graphique", false},
      {"Bouton inventé (1)", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(words.shows(QString::fromUtf8(c.words)), c.shown) << c.words;
}

TEST(GuideWords, EveryControlThePagesNameInBoldIsWrittenOnTheScreen) {
  const ScreenWords words = screenWords();
  ASSERT_TRUE(words.shows(QStringLiteral("Réglage du zéro"))) << "no caption read from src/";
  static const QRegularExpression kBold(QStringLiteral("\\*\\*(.+?)\\*\\*"),
                                        QRegularExpression::DotMatchesEverythingOption);
  for (const char* page : kPages) {
    const QString prose = pageProse(page);
    ASSERT_FALSE(prose.isEmpty()) << page << " not found (run from the repository)";
    int named = 0;
    for (auto it = kBold.globalMatch(prose); it.hasNext();) {
      const QString name = normalised(it.next().captured(1));
      ++named;
      EXPECT_TRUE(words.shows(name))
          << page << " names \"" << name.toStdString() << "\", which no screen writes";
    }
    EXPECT_GT(named, 0) << page;
  }
}

TEST(GuideWords, EveryPictureTheGuideShowsIsInItsFolder) {
  const QString prose = pageProse("docs/guide.md");
  static const QRegularExpression kPicture(QStringLiteral("!\\[[^\\]]*\\]\\(([^)]+)\\)"));
  int pictures = 0;
  for (auto it = kPicture.globalMatch(prose); it.hasNext();) {
    const QString path = it.next().captured(1);
    ++pictures;
    EXPECT_TRUE(QFileInfo(QStringLiteral("docs/") + path).isFile()) << path.toStdString();
  }
  EXPECT_GT(pictures, 0);
}

// A link from one page to another names the other's source, which the build turns into its
// HTML page: the target must be one of the pages, and the guide must lead to the sheet.
TEST(GuideWords, EveryPageLinkLeadsToAPageOfTheFolder) {
  static const QRegularExpression kLink(
      QStringLiteral("(?<!!)\\[[^\\]]*\\]\\(([^)#]+\\.md)[^)]*\\)"));
  QSet<QString> pages;
  for (const char* page : kPages) pages.insert(QFileInfo(QString::fromUtf8(page)).fileName());
  QSet<QString> linked;
  for (const char* page : kPages) {
    for (auto it = kLink.globalMatch(pageProse(page)); it.hasNext();) {
      const QString target = it.next().captured(1);
      linked.insert(target);
      EXPECT_TRUE(pages.contains(target) && QFileInfo(QStringLiteral("docs/") + target).isFile())
          << page << " links to " << target.toStdString() << ", which is not a page it installs";
    }
  }
  EXPECT_TRUE(linked.contains(QStringLiteral("fiche-eleve.md")))
      << "the guide does not lead to the sheet";
}

}  // namespace
}  // namespace ocrelis::test
