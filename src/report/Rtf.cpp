#include "report/Rtf.h"

#include "platform/DateiImOrdner.h"
#include "platform/DatenbankDatei.h"
#include "platform/TextCodec.h"

#include <QColor>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <array>
#include <cerrno>
#include <vector>

namespace report {

namespace {

// Windows-1252 both ways, built once from the platform's codec.
struct Cp1252 {
    std::array<QChar, 256> toUnicode;
    QHash<ushort, uchar> fromUnicode;
    Cp1252() {
        for (int b = 0; b < 256; ++b) {
            const QString s = platform::fromCp1252(QByteArray(1, char(b)));
            toUnicode[b] = s.isEmpty() ? QChar(QChar::ReplacementCharacter) : s.at(0);
            if (b >= 0x80 && toUnicode[b] != QChar(QChar::ReplacementCharacter) && !fromUnicode.contains(toUnicode[b].unicode()))
                fromUnicode.insert(toUnicode[b].unicode(), uchar(b));
        }
    }
};
const Cp1252& cp1252() {
    static const Cp1252 table;
    return table;
}

// Destinations whose text is not part of the document, even when a writer leaves out the \* marker.
bool isSkippedDestination(const QByteArray& word) {
    static const QList<QByteArray> words = {
        "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf", "footer", "footerl",
        "footerr", "footerf", "footnote", "listtable", "listoverridetable", "revtbl", "rsidtbl", "xmlnstbl",
        "themedata", "colorschememapping", "latentstyles", "datastore", "fldinst", "nonshppict", "filetbl",
        "generator", "pgdsctbl", "bkmkstart", "bkmkend", "annotation", "atnid", "atnauthor"};
    return words.contains(word);
}

enum class Dest { Text, FontTable, ColorTable, Skip };

// Character properties and destination; each group starts with its parent's.
struct GroupState {
    Dest dest = Dest::Text;
    int font = -1;
    int halfPoints = 24;
    bool bold = false, italic = false, underline = false;
    int color = 0;
    int uc = 1;
};

class Reader {
public:
    Reader(QTextDocument& doc, const QByteArray& in) : in_(in), doc_(doc), cursor_(&doc) {}

    void run() {
        while (pos_ < in_.size()) {
            const char c = in_.at(pos_);
            if (c == '{') {
                openGroup();
            } else if (c == '}') {
                if (!closeGroup()) break;
            } else if (c == '\\') {
                controlWord();
            } else {
                ++pos_;
                if (c != '\r' && c != '\n') {
                    groupStart_ = false;
                    byte(uchar(c));
                }
            }
        }
        flush();
        dropTrailingParagraph();
    }

private:
    void openGroup() {
        flush();
        stack_.push_back(st_);
        ++pos_;
        skip_ = 0;
        groupStart_ = true;
    }

    // False once the outermost group is closed.
    bool closeGroup() {
        flush();
        ++pos_;
        skip_ = 0;
        groupStart_ = false;
        if (st_.dest == Dest::FontTable) finishFont();
        if (stack_.empty()) return false;
        st_ = stack_.back();
        stack_.pop_back();
        return !stack_.empty();
    }

    void controlWord() {
        ++pos_;
        if (pos_ >= in_.size()) return;
        const char c = in_.at(pos_);
        if (!std::isalpha(uchar(c))) {
            controlSymbol(c);
            return;
        }
        const qsizetype start = pos_;
        while (pos_ < in_.size() && std::isalpha(uchar(in_.at(pos_)))) ++pos_;
        const QByteArray word = in_.mid(start, pos_ - start);
        bool hasParam = false;
        int param = 0;
        const qsizetype numStart = pos_;
        if (pos_ < in_.size() && in_.at(pos_) == '-') ++pos_;
        while (pos_ < in_.size() && std::isdigit(uchar(in_.at(pos_)))) ++pos_;
        if (pos_ > numStart && !(pos_ == numStart + 1 && in_.at(numStart) == '-')) {
            hasParam = true;
            param = in_.mid(numStart, pos_ - numStart).toInt();
        } else {
            pos_ = numStart;
        }
        if (pos_ < in_.size() && in_.at(pos_) == ' ') ++pos_;
        groupStart_ = false;
        if (word == "bin") {
            pos_ += std::max(param, 0);
            return;
        }
        if (skip_ > 0) {   // a control word stands for one of the characters after \u
            --skip_;
            return;
        }
        flush();
        apply(word, hasParam, param);
    }

    void controlSymbol(char c) {
        ++pos_;
        const bool first = groupStart_;
        groupStart_ = false;
        switch (c) {
        case '\'': {
            bool ok = false;
            const int b = in_.mid(pos_, 2).toInt(&ok, 16);
            pos_ += 2;
            if (ok) byte(uchar(b));
            return;
        }
        case '*':
            if (first) st_.dest = Dest::Skip;
            return;
        case '\\': case '{': case '}': character(QChar::fromLatin1(c)); return;
        case '~': character(QChar(QChar::Nbsp)); return;
        case '_': character(QChar(0x2011)); return;
        case '\r': case '\n': if (!consumeSkip()) paragraph(); return;
        default: return;   // \- optional hyphen, \| formula and the like
        }
    }

    void apply(const QByteArray& w, bool hasParam, int param) {
        if (w == "fonttbl") { st_.dest = Dest::FontTable; return; }
        if (w == "colortbl") { st_.dest = Dest::ColorTable; colors_.clear(); rgb_ = {-1, -1, -1}; return; }
        if (isSkippedDestination(w)) { st_.dest = Dest::Skip; return; }
        switch (st_.dest) {
        case Dest::Skip: return;
        case Dest::FontTable:
            if (w == "f") { finishFont(); fontNo_ = param; fontName_.clear(); }
            else if (w == "u") unicode(param);
            return;
        case Dest::ColorTable:
            if (w == "red") rgb_[0] = param;
            else if (w == "green") rgb_[1] = param;
            else if (w == "blue") rgb_[2] = param;
            return;
        case Dest::Text: break;
        }
        const bool on = !hasParam || param != 0;
        if (w == "par" || w == "page" || w == "sect" || w == "row") paragraph();
        else if (w == "line") character(QChar(QChar::LineSeparator));
        else if (w == "tab" || w == "cell") character(QLatin1Char('\t'));
        else if (w == "u") unicode(param);
        else if (w == "uc") st_.uc = std::max(param, 0);
        else if (w == "deff") defaultFont_ = param;
        else if (w == "pard") setAlignment(Qt::AlignLeft);
        else if (w == "ql") setAlignment(Qt::AlignLeft);
        else if (w == "qc") setAlignment(Qt::AlignHCenter);
        else if (w == "qr") setAlignment(Qt::AlignRight);
        else if (w == "qj") setAlignment(Qt::AlignJustify);
        else if (w == "plain") plain();
        else if (w == "f") st_.font = param;
        else if (w == "fs") st_.halfPoints = hasParam && param > 0 ? param : 24;
        else if (w == "b") st_.bold = on;
        else if (w == "i") st_.italic = on;
        else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" || w == "ulth") st_.underline = on;
        else if (w == "ulnone") st_.underline = false;
        else if (w == "cf") st_.color = param;
        else if (w == "emdash") character(QChar(0x2014));
        else if (w == "endash") character(QChar(0x2013));
        else if (w == "bullet") character(QChar(0x2022));
        else if (w == "lquote") character(QChar(0x2018));
        else if (w == "rquote") character(QChar(0x2019));
        else if (w == "ldblquote") character(QChar(0x201C));
        else if (w == "rdblquote") character(QChar(0x201D));
        else if (w == "emspace" || w == "enspace") character(QLatin1Char(' '));
    }

    void plain() {
        st_.font = -1;
        st_.halfPoints = 24;
        st_.bold = st_.italic = st_.underline = false;
        st_.color = 0;
    }

    void unicode(int value) {
        if (value < 0) value += 65536;
        character(QChar(char16_t(value)));
        skip_ = st_.uc;
    }

    bool consumeSkip() {
        if (skip_ <= 0) return false;
        --skip_;
        return true;
    }

    // A byte of text in the document's code page.
    void byte(uchar b) {
        if (consumeSkip()) return;
        if (st_.dest == Dest::FontTable && b == ';') { finishFont(); return; }
        if (st_.dest == Dest::ColorTable) {
            if (b == ';') addColor();
            return;
        }
        put(cp1252().toUnicode[b]);
    }

    void character(QChar ch) {
        if (consumeSkip()) return;
        put(ch);
    }

    void put(QChar ch) {
        if (st_.dest == Dest::FontTable) fontName_ += ch;
        else if (st_.dest == Dest::Text) {
            pending_ += ch;
            lastWasParagraph_ = false;
        }
    }

    void finishFont() {
        if (fontNo_ >= 0 && !fontName_.trimmed().isEmpty()) fonts_.insert(fontNo_, fontName_.trimmed());
        fontNo_ = -1;
        fontName_.clear();
    }

    void addColor() {
        colors_.push_back(rgb_[0] < 0 && rgb_[1] < 0 && rgb_[2] < 0
                              ? QColor()
                              : QColor(std::max(rgb_[0], 0), std::max(rgb_[1], 0), std::max(rgb_[2], 0)));
        rgb_ = {-1, -1, -1};
    }

    QTextCharFormat charFormat() const {
        QTextCharFormat f;
        QString family = fonts_.value(st_.font >= 0 ? st_.font : defaultFont_);
        if (family.isEmpty()) family = fonts_.value(defaultFont_);
        if (!family.isEmpty()) f.setFontFamilies(QStringList{family});
        f.setFontPointSize(st_.halfPoints / 2.0);
        f.setFontWeight(st_.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(st_.italic);
        f.setFontUnderline(st_.underline);
        if (st_.color > 0 && st_.color < colors_.size() && colors_.at(st_.color).isValid())
            f.setForeground(colors_.at(st_.color));
        return f;
    }

    void flush() {
        if (pending_.isEmpty()) return;
        cursor_.insertText(pending_, charFormat());
        pending_.clear();
    }

    void paragraph() {
        flush();
        QTextBlockFormat bf;
        bf.setAlignment(align_);
        cursor_.insertBlock(bf, charFormat());
        lastWasParagraph_ = true;
    }

    void setAlignment(Qt::Alignment a) {
        align_ = a;
        QTextBlockFormat bf = cursor_.blockFormat();
        bf.setAlignment(a);
        cursor_.setBlockFormat(bf);
    }

    // Writers end every paragraph with \par, the last one too; that mark opens no paragraph of its own.
    void dropTrailingParagraph() {
        if (!lastWasParagraph_) return;
        QTextCursor c(&doc_);
        c.movePosition(QTextCursor::End);
        if (c.block().length() <= 1 && c.block().previous().isValid()) c.deletePreviousChar();
    }

    const QByteArray& in_;
    QTextDocument& doc_;
    QTextCursor cursor_;
    qsizetype pos_ = 0;
    std::vector<GroupState> stack_;
    GroupState st_;
    bool groupStart_ = false;
    int skip_ = 0;
    QString pending_;
    bool lastWasParagraph_ = false;
    Qt::Alignment align_ = Qt::AlignLeft;
    QMap<int, QString> fonts_;
    int defaultFont_ = 0;
    int fontNo_ = -1;
    QString fontName_;
    QList<QColor> colors_;
    std::array<int, 3> rgb_{-1, -1, -1};
};

bool isRtf(const QByteArray& bytes) {
    return bytes.trimmed().startsWith("{\\rtf");
}

// ---- writer ----

QString familyOf(const QTextCharFormat& f, const QTextDocument& doc) {
    const QString family = f.fontFamilies().toStringList().value(0);
    return family.isEmpty() ? doc.defaultFont().family() : family;
}

QColor colorOf(const QTextCharFormat& f) {
    if (f.foreground().style() == Qt::NoBrush) return {};
    const QColor c = f.foreground().color();
    return c == QColor(Qt::black) ? QColor() : c;
}

int halfPointsOf(const QTextCharFormat& f, const QTextDocument& doc) {
    qreal pt = f.fontPointSize();
    if (pt <= 0) pt = doc.defaultFont().pointSizeF();
    if (pt <= 0) pt = 12;
    return qRound(pt * 2);
}

void escapeText(QByteArray& out, const QString& text) {
    const auto& table = cp1252().fromUnicode;
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('{') || ch == QLatin1Char('}')) {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator) {
            out += "\\line ";
        } else if (u == QChar::Nbsp) {
            out += "\\~";
        } else if (u == QChar::ObjectReplacementCharacter || u < 0x20) {
            continue;   // pictures and control characters have no text
        } else if (u < 0x80) {
            out += char(u);
        } else if (auto it = table.find(u); it != table.end()) {
            out += "\\'" + QByteArray::number(*it, 16).rightJustified(2, '0');
        } else {
            out += "\\u" + QByteArray::number(int(short(u))) + '?';
        }
    }
}

template <typename Fn>
void forEachFragment(const QTextDocument& doc, Fn fn) {
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid()) fn(it.fragment());
}

QByteArray alignmentWord(Qt::Alignment a) {
    if (a & Qt::AlignHCenter) return "\\qc";
    if (a & Qt::AlignRight) return "\\qr";
    if (a & Qt::AlignJustify) return "\\qj";
    return {};
}

} // namespace

bool readRtf(QTextDocument& doc, const QByteArray& bytes, QString* error) {
    // plain text is decided before the document is touched: a refused file leaves it as it was
    std::optional<QString> text;
    if (!isRtf(bytes) && !(text = platform::textDateiLesen(bytes, error))) return false;
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    if (text) doc.setPlainText(*text);
    else Reader(doc, bytes).run();
    doc.setUndoRedoEnabled(undo);
    doc.setModified(false);
    return true;
}

QByteArray writeRtf(const QTextDocument& doc) {
    QStringList fonts;
    QList<QColor> colors;
    forEachFragment(doc, [&](const QTextFragment& f) {
        const QString family = familyOf(f.charFormat(), doc);
        if (!fonts.contains(family)) fonts << family;
        const QColor c = colorOf(f.charFormat());
        if (c.isValid() && !colors.contains(c)) colors << c;
    });
    if (fonts.isEmpty()) fonts << doc.defaultFont().family();

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (int i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil ";
        escapeText(out, fonts.at(i));
        out += ";}";
    }
    out += "}\n";
    if (!colors.isEmpty()) {
        out += "{\\colortbl ;";
        for (const QColor& c : colors)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
                   QByteArray::number(c.blue()) + ';';
        out += "}\n";
    }
    out += "\\viewkind4\\uc1";
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        out += "\\pard" + alignmentWord(b.blockFormat().alignment());
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid()) continue;
            const QTextCharFormat f = frag.charFormat();
            const QColor c = colorOf(f);
            out += "\\f" + QByteArray::number(fonts.indexOf(familyOf(f, doc))) + "\\fs" +
                   QByteArray::number(halfPointsOf(f, doc)) + (f.fontWeight() > QFont::Medium ? "\\b" : "\\b0") +
                   (f.fontItalic() ? "\\i" : "\\i0") + (f.fontUnderline() ? "\\ul" : "\\ulnone") + "\\cf" +
                   QByteArray::number(c.isValid() ? colors.indexOf(c) + 1 : 0) + ' ';
            escapeText(out, frag.text());
        }
        out += "\\par\n";
    }
    out += "}\n";
    return out;
}

QString rtfToPlainText(const QByteArray& bytes, bool* lesbar) {
    QTextDocument doc;
    const bool ok = readRtf(doc, bytes);
    if (lesbar) *lesbar = ok;
    return doc.toPlainText();
}

bool loadRtfFile(QTextDocument& doc, const QString& path, QString* error) {
    QFile file;
    QString nein;
    if (!platform::oeffneGewaehlteDatei(path, file, &nein)) {
        if (error) *error = nein.isEmpty() ? qt_error_string(errno) : nein;
        return false;
    }
    QByteArray bytes;
    return platform::ganzLesen(file, kGroessteNotiz, path, bytes, error) && readRtf(doc, bytes, error);
}

bool saveRtfFile(const QTextDocument& doc, const QString& path, QString* error, const QString& ordner) {
    const QByteArray rtf = writeRtf(doc);
    const platform::DateiImOrdner ziel = ordner.isEmpty() ? platform::gewaehlteDatei(path) : platform::dateiImOrdner(ordner, path);
    return ziel.schreiben(rtf, error);
}

} // namespace report
