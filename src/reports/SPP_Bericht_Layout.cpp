// The bands of the inspection report and the single-finding report.
#include "reports/SPP_Bericht.h"

#include "core/DataModule.h"
#include "core/Fehlerklassen.h"
#include "platform/DateText.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>

namespace reports {

namespace {

// The photo boxes take their size from kBildBox, the same constant the print run hands to
// BilderVorab, so pictures decoded ahead match the boxes painted here.
const qreal kBildB = kBildBox.width(), kBildH = kBildBox.height();
const QColor kSchatten(0xE4, 0xE4, 0xE4);
const QColor kZeilenSchatten(0xF2, 0xF2, 0xF2);

// The class printed per finding comes from Letzt_FK, while kopfAusBefunden rates the whole report
// from Fehlerklasse; the two fields are read separately and may differ.
int klasse(const db::Row& r) { return r.toInt(QStringLiteral("Letzt_FK")); }
// ObjektArt 1 marks a row about the playground itself rather than one device on it;
// kopfAusBefunden uses the same test for rows that may move the inspection date forward.
bool platzEbene(const db::Row& r) { return r.toInt(QStringLiteral("ObjektArt")) == 1; }

// A stored short text wins as soon as it holds more than blanks. Only classes 8 and 9 get a
// substitute wording; for other classes a blank text stays as it is.
QString kurztext(const db::Row& r) {
    const QString k = r.str(QStringLiteral("Kurztext"));
    if (!k.trimmed().isEmpty()) return k;
    if (klasse(r) == 8) return QStringLiteral("Gerät GESPERRT");
    if (klasse(r) == 9) return QStringLiteral("Gerät ENTFERNT");
    return k;
}

// the finding's own number: the statements of the request name it PrfNr, the editor's prfnr
QString befundNr(const db::Row& r) {
    // The fallback matters beyond display: this number forms the "B020_" key under which the
    // finding's photo is looked up.
    const QString p = r.str(QStringLiteral("PrfNr"));
    return p.isEmpty() ? r.str(QStringLiteral("LfdNr")) : p;
}

} // namespace

// Declares the bands once; most values are callbacks capturing this, evaluated while the report is
// laid out or painted. Changes to kopf or the spp_ fields before then still show, and the form
// must outlive every use of report_. The kind, the date, the title and the legend are read right
// here, so later changes to them have no effect.
void TFrmSPP_Bericht::aufbauen() {
    report::Report& r = report_;
    const bool bericht = art_ != BerichtArt::EinzelBefund;
    r.setTitle(titel()).setAuthor(autor());
    // A4 is 210 mm wide; less two margins of 6.35 that leaves 197.3, which is why the right-hand
    // elements end at 197 (logo: 140 + 57). A wider margin means moving those columns.
    r.setPage(QPageSize::A4, QPageLayout::Portrait).setMargins(6.35).setFont(QFont(QStringLiteral("Arial"), 10));
    // Taken from jetzt_ rather than the system clock, so title, page header and footer show the
    // same day even when printing runs past midnight.
    const QString heute = platform::dateText(jetzt_.date());
    // The inner lambda holds its own copy of the text, so it stays valid after this function has
    // returned.
    auto fest = [](const QString& s) { return [s](const report::Context&) { return s; }; };
    auto logoDa = [this](const report::Context&) { return !s_logoname.isEmpty(); };

    // ---- title (page 1) ----
    report::Band& t = r.title().height(62);
    t.text({0, 0, 130, 7}, [this](const report::Context&) { return kopf.titel1; }).size(14).bold().singleLine();
    t.text({0, 7, 130, 7}, [this](const report::Context&) { return kopf.titel2; }).size(14).bold().singleLine();
    t.text({0, 15, 130, 6}, [this](const report::Context&) { return kopf.titel3; }).size(12).bold().underline().singleLine();
    t.text({0, 21.5, 130, 5}, [this](const report::Context&) { return kopf.platzNr; });
    t.text({0, 26.5, 130, 5}, [this](const report::Context&) { return kopf.strasse; });
    t.text({0, 31.5, 130, 5}, [this](const report::Context&) { return kopf.ort; });
    t.text({0, 38, 130, 6}, [this](const report::Context&) { return kopf.titel4; }).size(12).bold().singleLine();
    t.text({0, 46, 32, 5}, QStringLiteral("Überprüft von:  ")).size(11);
    t.text({32, 46, 98, 5}, [this](const report::Context&) { return kopf.pruefer; }).size(11).singleLine();
    t.text({0, 52, 32, 5}, QStringLiteral("Prüf-Datum:")).size(11);
    t.text({32, 52, 98, 5}, [this](const report::Context&) { return kopf.pruefDatum; }).size(11);
    // The value boxes end at 46 + 5 = 51 and 52 + 5 = 57, so the lines at 51.2 and 57.2 run just
    // beneath them; move them together with the rows.
    if (bericht) {
        // the inspection report keeps its dotted lines under the values
        for (qreal y : {51.2, 57.2}) t.custom({32, y, 90, 0.5}, [](QPainter& p, const QRectF& rc, const report::Context&) {
            QPen pen(Qt::black, 0.15, Qt::DotLine);
            p.setPen(pen);
            p.drawLine(rc.topLeft(), rc.topRight());
        });
    }
    t.pictureFile({140, 0, 57, 18}, [this](const report::Context&) { return s_logoname; }).visibleIf(logoDa);
    t.box({135, 20, 0, 37}, 0.3);
    t.text({137, 21, 58, 5}, QStringLiteral("Bericht-Ident:")).bold();
    t.text({137, 27, 24, 5}, bericht ? QStringLiteral("Bericht-Nr:") : QStringLiteral("Ausgabe-Nr:"));
    t.text({161, 27, 35, 5}, [this](const report::Context&) { return kopf.berichtNr; }).bold();
    t.text({137, 32, 24, 5}, QStringLiteral("Auftrags-Nr."));
    t.text({161, 32, 35, 5}, [this](const report::Context&) { return s_atrnr; });
    t.text({137, 37, 24, 5}, QStringLiteral("Datum:"));
    t.text({161, 37, 35, 5}, fest(heute));
    t.text({137, 42, 24, 5}, QStringLiteral("Kunden-Nr:"));
    t.text({161, 42, 35, 5}, [this](const report::Context&) { return kopf.kundenIdent; });
    if (bericht) {
        t.text({137, 48, 58, 4}, QStringLiteral("Platz-Bewertung:")).size(8).align(Qt::AlignHCenter | Qt::AlignTop);
        t.text({137, 52, 58, 5}, [this](const report::Context&) { return kopf.bewertung; }).size(10).bold().align(Qt::AlignHCenter | Qt::AlignTop);
    }
    t.rule(60, 0.4);

    // ---- page header from page 2 (inspection report) ----
    if (bericht) {
        report::Band& k = r.pageHeader().height(24).fromPage(2);
        k.text({0, 0, 130, 6}, [this](const report::Context&) { return kopf.titel4; }).size(11).bold().singleLine();
        k.text({0, 6, 130, 5}, [this](const report::Context&) { return spp_name; }).singleLine();
        k.text({0, 11, 130, 5}, [this](const report::Context&) { return spp_standort; }).size(9).singleLine();
        k.text({0, 15.5, 130, 5}, [this](const report::Context&) { return spp_ort; }).size(9).singleLine();
        k.text({135, 11, 62, 5}, [this](const report::Context&) { return QStringLiteral("Ident: ") + spp_identnr; }).size(9);
        k.pictureFile({160, 0, 37, 10}, [this](const report::Context&) { return s_logoname; }).visibleIf(logoDa);
        // For 5 March 2024 this gives "/ 2403.05.001"; the last three digits are a fixed suffix,
        // not a counter.
        const QString nr = QStringLiteral("/ ") + jetzt_.date().toString(QStringLiteral("yyMM.dd")) + QStringLiteral(".001");
        k.pageNumber({135, 16, 62, 5}, QStringLiteral("Seite: {page} ") + nr).size(9);
        k.rule(22.5, 0.4);
    }

    // ---- group per object ----
    report::Group& g = r.groupBy(QStringLiteral("LfdNr_VAKO010")).keepTogether();
    report::Band& gh = g.header().height(10);
    // The heading reads the object's own row from objekte_, keyed by the group's LfdNr_VAKO010,
    // not the finding row.
    auto objekt = [this](const report::Context& c) { return objekte_.value(c.toInt(QStringLiteral("LfdNr_VAKO010"))); };
    // the shade reaches as far down as a long name wraps
    gh.shade({0, 1, 0, 0}, kSchatten).visibleIf([objekt](const report::Context& c) { return objekt(c).toInt(QStringLiteral("ObjektArt")) == 1; });
    gh.rule(1, 0.3);
    gh.text({1, 2.5, 140, 6}, [objekt](const report::Context& c) {
          const db::Row o = objekt(c);
          return (o.toInt(QStringLiteral("ObjektArt")) == 1 ? QStringLiteral("Platz: ") : QStringLiteral("Objekt: ")) +
                 o.str(QStringLiteral("ObjektBezeichnung"));
      }).bold().size(11).grow();
    gh.text({145, 2.5, 20, 6}, QStringLiteral("Objekt-Id:")).size(9);
    gh.text({165, 2.5, 32, 6}, [objekt](const report::Context& c) { return objekt(c).str(QStringLiteral("ObjektIdNr")); }).size(9);

    // ---- detail per finding ----
    report::Band& d = r.detail().height(25.4);
    d.beforePrint([this](const report::Context& c) {
        // a picture is not printed again for the next row of the same page
        const QString o = bilder_.datei(QStringLiteral("S010_") + c.str(QStringLiteral("LfdNr_VAKO010")));
        const QString b = bilder_.datei(QStringLiteral("B020_") + befundNr(c));
        bildO_ = o == letztesBildO_ ? QString() : o;
        bildB_ = b == letztesBildB_ ? QString() : b;
        // The row's own file is remembered, not the possibly blanked bildO_: with three equal rows
        // in succession, storing the blank would make the third print the picture again. A row
        // without a picture also resets the memory, so the sequence A, none, A shows A twice.
        letztesBildO_ = o;
        letztesBildB_ = b;
    });
    d.shade({0, 0, 0, 0}, kZeilenSchatten).visibleIf([](const report::Context& c) { return platzEbene(c); });
    d.text({0, 1, 30, 4}, [](const report::Context& c) { return datumUndNummer(c.date(QStringLiteral("Prf_Datum")), c.str(QStringLiteral("LfdNr"))); })
        .size(8);
    d.text({0, 6, 14, 5}, QStringLiteral("Status:")).size(9);
    d.custom({1, 11.5, 6, 6}, [](QPainter& p, const QRectF& rc, const report::Context& c) {
        p.setPen(QPen(Qt::black, 0.15));
        p.setBrush(core::ampelFarbe(core::ampel(klasse(c))));
        p.drawEllipse(rc);
    });
    d.text({9, 11, 10, 7}, [](const report::Context& c) { return QString::number(klasse(c)); }).size(12).bold();
    d.text({0, 18.5, 31, 5}, [](const report::Context& c) { return core::klassenBerichtText(klasse(c)); }).size(9).bold();
    // a long short text wraps and takes the memo below it down
    d.text({32, 1, 99, 9}, [](const report::Context& c) { return kurztext(c); }).size(10).grow().visibleIf([](const report::Context& c) {
        return !platzEbene(c);
    });
    // Same box as the text above with the opposite condition, so exactly one of the two appears:
    // bold for the playground, regular for a device.
    d.text({32, 1, 99, 9}, [](const report::Context& c) { return kurztext(c); }).size(10).bold().grow().visibleIf(platzEbene);
    d.text({32, 10, 99, 0}, [this](const report::Context& c) {
         QString memo = c.str(QStringLiteral("Befund1")).trimmed();
         // anzahl_ is keyed by object and order number joined with a bar, such as "12|A7"; the key
         // must be built the same way where the map is filled. A missing key counts as 0 and adds
         // no hint.
         const int n = anzahl_.value(c.str(QStringLiteral("LfdNr_VAKO010")) + QLatin1Char('|') + c.str(QStringLiteral("AtrNrS")));
         if (n > 1) memo += QStringLiteral("\n\n") + weitereBefundeHinweis(n);
         return memo;
     }).size(10).italic().grow().padding(0.6);
    // a box without a picture (none, or the one just above on this page) stays blank, without a frame
    // painted, not laid out: the photos decode meanwhile; a shown box's picture is its row's own
    d.custom({133, 1, kBildB, kBildH}, [this](QPainter& p, const QRectF& rc, const report::Context& c) {
         // The path is looked up again from the row because bildO_ is overwritten for each row and
         // may already belong to a later one when this paints.
         bildZeichnen(p, rc, bilder_.datei(QStringLiteral("S010_") + c.str(QStringLiteral("LfdNr_VAKO010"))));
     })
        .frame(0.2)
        .visibleIf([this](const report::Context&) { return !bildO_.isEmpty(); });
    d.custom({166.5, 1, kBildB, kBildH}, [this](QPainter& p, const QRectF& rc, const report::Context& c) {
         bildZeichnen(p, rc, bilder_.datei(QStringLiteral("B020_") + befundNr(c)));
     })
        .frame(0.2)
        .visibleIf([this](const report::Context&) { return !bildB_.isEmpty(); });
    // the separator follows the row however far its text grew
    d.custom({0, 0, 0, 0}, [](QPainter& p, const QRectF& rc, const report::Context&) {
        p.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 0.1));
        p.drawLine(QPointF(rc.left(), rc.bottom() - 0.1), QPointF(rc.right(), rc.bottom() - 0.1));
    });
    // Forgetting the last pictures lets the first row of a page show its photos even if the
    // previous page ended with the same ones.
    r.onNewPage([this](int) {
        letztesBildO_.clear();
        letztesBildB_.clear();
    });

    // ---- footer ----
    report::Band& f = r.pageFooter().height(7);
    f.rule(0.5, 0.2);
    f.text({0, 1.5, 110, 4}, [](const report::Context&) {
        return QStringLiteral("Erstellt mit %1 – Spielplatz-Verwaltung").arg(QGuiApplication::applicationDisplayName());
    }).size(7);
    f.pageNumber({110, 1.5, 50, 4}).size(7).align(Qt::AlignHCenter);
    f.text({160, 1.5, 0, 4}, fest(QStringLiteral("Druck: ") + heute)).size(7).align(Qt::AlignRight);

    // ---- summary ----
    report::Band& s = r.summary().height(50);
    s.shade({0, 3, 0, 45}, kSchatten);
    s.text({3, 5, 100, 6}, QStringLiteral("Ende der Listen-Ausgabe")).bold().size(11);
    s.text({3, 12, 60, 5}, QStringLiteral("Erklärung Status:")).bold();
    const QStringList legende = core::klassenLegende();
    // Seven lines fit: the seventh starts at 17.5 + 6 * 4.3 = 43.3 and ends at 47.6, inside the
    // shade that ends at 48. An eighth would end at 51.9, past the band's height of 50, so a
    // longer legend needs both enlarged.
    for (int i = 0; i < legende.size(); ++i) s.text({8, 17.5 + i * 4.3, 120, 4.3}, legende.at(i)).size(9);

    r.setRows(rows_);
}

} // namespace reports
