#pragma once
// Whether texts printed side by side stay apart: read from the laid-out pages, and from the words a PDF
// reader tells apart.
#include "report/Layout.h"
#include "report/Output.h"
#include "report/PdfProbe.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace abstand {

constexpr qreal kLuecke = 0.9;   // mm two texts on one line keep between them at least

// What a text item covers on its page, as painted (a page number as filled in); empty for rich text.
inline QRectF gedruckt(const report::DrawItem& i) {
    std::shared_ptr<const report::TextBlock> block = i.block;
    if (!block || block->text() != i.text) {
        const auto layOut = [&](const report::TextStyle& s) { return std::make_shared<const report::TextBlock>(i.text, s, i.rect.width()); };
        report::TextStyle style = i.style;
        block = style.wrap || style.rich ? layOut(style) : report::fitLine(style, i.rect.width(), layOut);
    }
    QRectF r = block->extent().translated(i.rect.topLeft());
    if (r.isNull() || r.width() <= 0) return {};
    if (i.clipped) {
        r.setTop(std::max(r.top(), i.clip.top()));
        r.setBottom(std::min(r.bottom(), i.clip.bottom()));
        if (r.height() <= 0) return {};
    }
    return r;
}

// The texts of a page whose lines share a height and that come closer side by side than kLuecke, or lie
// over each other: "page: left | right: gap mm".
inline QStringList zuNah(const report::Document& d) {
    QStringList out;
    for (size_t p = 0; p < d.pages.size(); ++p) {
        std::vector<std::pair<QRectF, QString>> texte;
        for (const report::DrawItem& i : d.pages[p].items)
            if (i.kind == report::DrawItem::Kind::Text)
                if (const QRectF r = gedruckt(i); !r.isEmpty()) texte.emplace_back(r, i.text);
        for (size_t a = 0; a < texte.size(); ++a)
            for (size_t b = a + 1; b < texte.size(); ++b) {
                const QRectF &ra = texte[a].first, &rb = texte[b].first;
                if (std::min(ra.bottom(), rb.bottom()) - std::max(ra.top(), rb.top()) <= 0.2) continue;
                const qreal luecke = std::max(rb.left() - ra.right(), ra.left() - rb.right());
                if (luecke < kLuecke)
                    out << QStringLiteral("%1: %2 | %3: %4 mm").arg(p + 1).arg(texte[a].second.left(40), texte[b].second.left(40)).arg(luecke, 0, 'f', 2);
            }
    }
    return out;
}

// An amount's digits in a word, thousands separators or not.
inline bool haelt(const pdfprobe::Word& w, const QString& betrag) { return QString(w.text).remove(QLatin1Char('.')).contains(betrag); }

// The words of the PDF that hold `betrag` (an amount's digits) and more than that one amount: two texts
// the reader took for one.
inline QStringList verbunden(const std::vector<pdfprobe::Word>& woerter, const QString& betrag) {
    static const QRegularExpression einer(QStringLiteral("^[(]?-?[0-9.]+,[0-9]+[)€:]*$"));
    QStringList out;
    for (const pdfprobe::Word& w : woerter)
        if (haelt(w, betrag) && (!einer.match(w.text).hasMatch() || w.text.count(QLatin1Char(',')) != 1)) out << w.text;
    return out;
}

// A printout whose amounts are `ziffern` at their widest: its texts side by side keep apart on the page,
// and in the PDF the amount is printed and a word of its own.
inline void pruefe(const report::Document& d, const QString& ziffern) {
    EXPECT_EQ(zuNah(d).join(QLatin1Char('\n')).toStdString(), "");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("druck.pdf"));
    ASSERT_TRUE(report::writePdf(d, pdf));
    const std::vector<pdfprobe::Word> woerter = pdfprobe::words(pdf);
    EXPECT_TRUE(std::any_of(woerter.begin(), woerter.end(), [&](const pdfprobe::Word& w) { return haelt(w, ziffern); }));
    EXPECT_EQ(verbunden(woerter, ziffern).join(QLatin1Char('\n')).toStdString(), "");
}

} // namespace abstand
