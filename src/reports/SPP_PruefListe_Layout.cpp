// The bands of the checklist and the inventory list.
#include "reports/SPP_PruefListe.h"

#include "core/DataModule.h"
#include "platform/DateText.h"

#include <QGuiApplication>
#include <QPainter>

namespace reports {

namespace {

const QColor kPlListeSchatten(0xE4, 0xE4, 0xE4);
const QColor kPlListeHell(0xF4, 0xF4, 0xF4);

// The bands pass their Context where a row is expected, so this test picks the band for the
// current row: ObjektArt 1 goes to the playground band, any other value to the object band.
bool istPlatz(const db::Row& r) { return r.toInt(QStringLiteral("ObjektArt")) == 1; }

// A memo of "caption<tab>value" lines as a two-column table, so its values line up on paper.
QString memoHtml(const QString& text) {
    // Turns "\tAdresse: \t\tvorhanden" into an indented row with "Adresse:" on the left and
    // "vorhanden" on the right.
    QString h = QStringLiteral("<table cellspacing=0 cellpadding=0>");
    for (const QString& zeile : text.split(QLatin1Char('\n'))) {
        // A leading tab means indentation. It is cut off before the search below, which would
        // otherwise take it for the separator and find an empty caption.
        const bool eingerueckt = zeile.startsWith(QLatin1Char('\t'));
        const QString z = eingerueckt ? zeile.mid(1) : zeile;
        const qsizetype tab = z.indexOf(QLatin1Char('\t'));
        const QString titel = (tab < 0 ? z : z.left(tab)).trimmed();
        // mid(tab) still begins with the separator; removing all tabs drops it together with the
        // filling tabs, and any inside the value.
        const QString wert = tab < 0 ? QString() : z.mid(tab).remove(QLatin1Char('\t')).trimmed();
        // Both parts are escaped because they hold free text from the database, and the rating
        // itself is wrapped in ">" and "<". An empty caption becomes a hard space so that blank
        // memo lines keep their height.
        h += QStringLiteral("<tr><td style=\"padding-left:") + (eingerueckt ? QStringLiteral("18") : QStringLiteral("0")) +
             QStringLiteral("px\" width=\"45%\">") + (titel.isEmpty() ? QStringLiteral("&nbsp;") : titel.toHtmlEscaped()) +
             QStringLiteral("</td><td>") + wert.toHtmlEscaped() + QStringLiteral("</td></tr>");
    }
    return h + QStringLiteral("</table>");
}

void punktLinie(report::Band& b, qreal x, qreal y, qreal w) {
    b.custom({x, y, w, 0.5}, [](QPainter& p, const QRectF& rc, const report::Context&) {
        p.setPen(QPen(Qt::black, 0.15, Qt::DotLine));
        p.drawLine(rc.topLeft(), rc.topRight());
    });
}

} // namespace

// Describes the bands without printing anything. Most texts are lambdas that run later, during
// layout, and they capture this: the object has to stay alive and at the same address until then,
// and what they read from kopf or the hashes is the state at that time. Local helpers are captured
// by value, because they are gone once this method returns.
void TFrmSPP_PruefListe::aufbauen() {
    report::Report& r = report_;
    const bool pruef = vart_ == QLatin1Char('P');
    r.setTitle(titel()).setAuthor(autor());
    r.setPage(QPageSize::A4, QPageLayout::Portrait).setMargins(6.35).setFont(QFont(QStringLiteral("Arial"), 10));
    // Fixed once from jetzt_, so the title and every footer carry the same date, even when the
    // layout runs past midnight.
    const QString heute = platform::dateText(jetzt_.date());
    auto logoDa = [this](const report::Context&) { return !s_logoname.isEmpty(); };
    // bildNr just tells whether there is a picture; the file is looked up by object number, so
    // LfdNr 57 is sought as "S010_57". A blank bildNr yields a null image without a lookup.
    auto bildVon = [this](const QString& lfdnr, const QString& bildNr) -> QImage {
        if (bildNr.trimmed().isEmpty()) return {};
        return bild(bilder_.datei(QStringLiteral("S010_") + lfdnr));
    };

    // ---- title (page 1) ----
    report::Band& t = r.title().height(62);
    t.text({0, 0, 130, 7}, [this](const report::Context&) { return kopf.titel1; }).size(14).bold().singleLine();
    t.text({0, 7, 130, 7}, [this](const report::Context&) { return kopf.titel2; }).size(14).bold().singleLine();
    t.text({0, 15, 130, 6}, [this](const report::Context&) { return kopf.titel3; }).size(12).bold().underline().singleLine();
    t.text({0, 21.5, 130, 5}, [this](const report::Context&) { return kopf.platzNr; });
    t.text({0, 26.5, 130, 5}, [this](const report::Context&) { return kopf.strasse; });
    t.text({0, 31.5, 130, 5}, [this](const report::Context&) { return kopf.ort; });
    if (pruef) {
        t.text({0, 38, 130, 6}, [this](const report::Context&) { return kopf.titel4; }).size(12).bold().singleLine();
        t.text({0, 46, 42, 5}, QStringLiteral("Überprüfung durch:  ")).size(11);
        t.text({0, 52, 42, 5}, QStringLiteral("Prüf-Datum:")).size(11);
        // Each line lies 5.2 below the top of its caption, 46 and 52, so that handwriting stands
        // level with the text.
        punktLinie(t, 42, 51.2, 85);
        punktLinie(t, 42, 57.2, 85);
    }
    t.pictureFile({140, 0, 57, 18}, [this](const report::Context&) { return s_logoname; }).visibleIf(logoDa);
    t.box({135, 20, 0, 37}, 0.3);
    t.text({137, 21, 58, 5}, QStringLiteral("Listen-Ident:")).bold();
    if (pruef) {
        t.text({137, 27, 24, 5}, QStringLiteral("Auftrags-Nr."));
        t.text({161, 27, 35, 5}, [this](const report::Context&) { return s_atrnr; });
    }
    t.text({137, 32, 24, 5}, QStringLiteral("Datum:"));
    t.text({161, 32, 35, 5}, heute);
    t.text({137, 37, 24, 5}, QStringLiteral("SPP-Ident:"));
    t.text({161, 37, 35, 5}, [this](const report::Context&) { return kopf.sppIdent; });
    t.rule(60, 0.4);

    // ---- page header from page 2 ----
    report::Band& k = r.pageHeader().height(24).fromPage(2);
    k.text({0, 0, 130, 6}, [this](const report::Context&) { return kopf.titel2; }).size(11).bold().singleLine();
    k.text({0, 6, 130, 5}, [this](const report::Context&) { return kopf.platzName; }).singleLine();
    k.text({0, 11, 130, 5}, [this](const report::Context&) { return kopf.platzStandort; }).size(9).singleLine();
    k.text({135, 11, 62, 5}, [this](const report::Context&) { return QStringLiteral("Ident: ") + kopf.platzIdent; }).size(9);
    k.pictureFile({160, 0, 37, 10}, [this](const report::Context&) { return s_logoname; }).visibleIf(logoDa);
    k.pageNumber({135, 16, 62, 5}, QStringLiteral("Seite: {page} / ") + kopf.listenNr).size(9);
    k.rule(22.5, 0.4);

    // The main detail band prints nothing. All content comes from the sub-reports below, whose
    // visibleIf conditions sort the rows among them.
    r.detail().height(0);
    const QString ergebnisZeile =
        QStringLiteral("Prüf-Ergebnis:  ohne Mangel: [  ], leichte Mängel: [  ], schwere Mängel: [  ]");
    // name and ident are functions and not strings because the object bands need the value of the
    // current row. The shaded form marks a playground, the plain one an object.
    auto kopfZeile = [](report::Band& b, bool schatten, std::function<QString(const report::Context&)> name,
                        std::function<QString(const report::Context&)> ident) {
        if (schatten) b.shade({0, 0.5, 0, 8}, kPlListeSchatten);
        b.rule(0.5, 0.3);
        b.text({1, 1.8, 140, 6}, std::move(name)).bold().size(11).singleLine();
        b.text({145, 1.8, 20, 6}, QStringLiteral("Objekt-Id:")).size(9);
        b.text({165, 1.8, 32, 6}, std::move(ident)).size(9).singleLine();
    };
    auto bemerkung = [](report::Band& b, qreal y) {
        b.text({0, y, 30, 5}, QStringLiteral("Bemerkung:"));
        for (int i = 0; i < 3; ++i) punktLinie(b, 22, y + 4.5 + i * 6, 125);
    };

    if (pruef) {
        // ---- playground checklist ----
        report::Band& pp = r.subReport().detail().height(44).visibleIf([](const report::Context& c) { return istPlatz(c); });
        // The playground's own band takes its texts from kopf, which einrichten filled by
        // objektNr_, and not from the row being printed.
        kopfZeile(pp, true, [this](const report::Context&) { return kopf.platzName; }, [this](const report::Context&) { return kopf.platzIdent; });
        pp.text({0, 10, 150, 5}, [this](const report::Context&) { return QStringLiteral("Standort: ") + kopf.platzStandort; }).singleLine();
        pp.text({0, 16, 150, 5}, ergebnisZeile);
        bemerkung(pp, 22);
        // Ends at 39 + 5 = 44, the height of the band; an item added below needs a taller band.
        pp.text({0, 39, 40, 5}, QStringLiteral("Anhang:  [   ]"));
        pp.picture({158, 10, kListenBildBox.width(), kListenBildBox.height()},
                   [this, bildVon](const report::Context&) { return bildVon(kopf.sppIdent, kopf.platzBildNr); });

        // ---- object checklist ----
        report::Band& op = r.subReport().detail().height(52).visibleIf([](const report::Context& c) { return !istPlatz(c); });
        // Read through stamm because the request's row does not carry all fields; without a stored
        // record the row itself answers.
        kopfZeile(op, false, [this](const report::Context& c) { return stamm(c).str(QStringLiteral("ObjektBezeichnung")); },
                  [this](const report::Context& c) { return stamm(c).str(QStringLiteral("ObjektIdNr")); });
        op.text({0, 10, 150, 5}, [this](const report::Context& c) {
              return QStringLiteral("Standort: ") + stamm(c).str(QStringLiteral("ObjektStandort"));
          }).singleLine();
        op.text({0, 16, 150, 5}, ergebnisZeile);
        bemerkung(op, 22);
        op.text({0, 41, 22, 5}, QStringLiteral("Fallschutz:"));
        punktLinie(op, 22, 45.5, 125);
        op.text({0, 47, 40, 5}, QStringLiteral("Anhang:  [   ]"));
        op.picture({158, 10, kListenBildBox.width(), kListenBildBox.height()}, [this, bildVon](const report::Context& c) {
            // Number and picture field come from the same record, so the file name and the test
            // for a picture cannot belong to different objects.
            const db::Row s = stamm(c);
            return bildVon(s.str(QStringLiteral("LfdNr")), s.str(QStringLiteral("BildNr")));
        });
    } else {
        // ---- playground inventory ----
        report::Band& pi = r.subReport().detail().height(34).visibleIf([](const report::Context& c) { return istPlatz(c); });
        pi.shade({0, 0.5, 0, 0}, kPlListeHell);
        kopfZeile(pi, true, [this](const report::Context& c) { return stamm(c).str(QStringLiteral("ObjektBezeichnung")); },
                  [this](const report::Context&) { return kopf.platzIdent; });
        pi.text({0, 10, 150, 5}, [this](const report::Context&) { return QStringLiteral("Standort: ") + kopf.platzStandort; }).singleLine();
        pi.text({0, 15, 20, 5}, QStringLiteral("Status:"));
        pi.text({22, 15, 40, 5}, [this](const report::Context& c) { return pruefErgebnisText(stamm(c).toInt(QStringLiteral("Fehlerklasse"))); })
            .bold();
        pi.text({70, 15, 30, 5}, QStringLiteral("Inbetriebnahme:"));
        // Prints any valid date. The limit of 1950 is applied in the object band below, through
        // datumNach1950.
        pi.text({100, 15, 30, 5}, [this](const report::Context& c) {
            const QDate d = db::dateOf(stamm(c).value(QStringLiteral("Inbetrieb")));
            return d.isValid() ? platform::dateText(d) : QString();
        });
        pi.picture({158, 10, kListenBildBox.width(), kListenBildBox.height()}, [this, bildVon](const report::Context& c) {
            const db::Row s = stamm(c);
            return bildVon(s.str(QStringLiteral("LfdNr")), s.str(QStringLiteral("BildNr")));
        });
        // Declared with height 0 and grow(), since the length of the memo depends on the data. Its
        // width of 120 keeps it clear of the sign text, which starts at 124.
        pi.richText({0, 22, 120, 0}, [this](const report::Context&) { return memoHtml(allgemein_); })
            .size(9)
            .grow()
            .visibleIf([this](const report::Context&) { return hatAllgemein_; });
        // Starts below the picture, which ends at 10 + 28.5 = 38.5. The frame belongs to this
        // item, so an empty sign text hides it as well.
        pi.text({124, 40, 0, 0}, [this](const report::Context&) { return schild_; })
            .size(9)
            .grow()
            .frame(0.15)
            .padding(1)
            .visibleIf([this](const report::Context&) { return !schild_.isEmpty(); });

        // ---- object inventory ----
        report::Band& oi = r.subReport().detail().height(44).visibleIf([](const report::Context& c) { return !istPlatz(c); });
        kopfZeile(oi, false, [this](const report::Context& c) { return stamm(c).str(QStringLiteral("ObjektBezeichnung")); },
                  [this](const report::Context& c) { return stamm(c).str(QStringLiteral("ObjektIdNr")); });
        oi.text({0, 9, 120, 4.5}, [this](const report::Context& c) {
              return QStringLiteral("(Objekt-Klasse: ") + stamm(c).str(QStringLiteral("ObjektKlasse")) + QStringLiteral(")");
          }).size(9).singleLine();
        oi.text({0, 13.5, 150, 5}, [this](const report::Context& c) {
              return QStringLiteral("Standort: ") + stamm(c).str(QStringLiteral("ObjektStandort"));
          }).singleLine();
        oi.text({0, 18.5, 20, 5}, QStringLiteral("Status:"));
        oi.text({22, 18.5, 40, 5}, [this](const report::Context& c) { return pruefErgebnisText(stamm(c).toInt(QStringLiteral("Fehlerklasse"))); })
            .bold();
        oi.text({70, 18.5, 85, 5}, [this](const report::Context& c) {
              const QString f = stamm(c).str(QStringLiteral("FallSchutz"));
              // The caption is part of the value, so an object without fall protection data prints
              // nothing here and not a caption on its own.
              return f.isEmpty() ? QString() : QStringLiteral("Fallschutz: ") + f;
          }).singleLine();
        const struct {
            qreal x, y;
            const char *titel, *feld;
        } felder[] = {{0, 23.5, "Hersteller:", "Hersteller"},
                      {0, 28.5, "Garantie bis:", "Garantie"},
                      {70, 28.5, "Inbetriebnahme:", "Inbetrieb"}};
        for (const auto& f : felder) {
            // Copied into a QString that the lambda captures by value: f refers to a local array
            // which no longer exists when the layout runs.
            const QString feld = QString::fromLatin1(f.feld);
            oi.text({f.x, f.y, 30, 5}, QString::fromUtf8(f.titel));
            // The width depends on the column: on the left 30 + 38 ends at 68, before the second
            // column at 70; on the right 100 + 55 ends at 155, before the picture at 158.
            oi.text({f.x + 30, f.y, f.x == 0 ? 38.0 : 55.0, 5}, [this, feld](const report::Context& c) {
                  const QVariant v = stamm(c).value(feld);
                  // The maker is plain text; the other two fields are dates and come out empty
                  // when unset or not after 01.01.1950, while their captions remain.
                  return feld == QLatin1String("Hersteller") ? v.toString() : datumNach1950(v);
              }).singleLine();
        }
        // Caption and date share this condition, so both disappear for an object without a usable
        // removal date.
        auto entfernt = [this](const report::Context& c) { return !datumNach1950(stamm(c).value(QStringLiteral("EntferntDat"))).isEmpty(); };
        oi.text({0, 33.5, 34, 5}, QStringLiteral("Ausserbetrieb seit:")).visibleIf(entfernt);
        oi.text({34, 33.5, 40, 5}, [this](const report::Context& c) { return datumNach1950(stamm(c).value(QStringLiteral("EntferntDat"))); })
            .bold()
            .visibleIf(entfernt);
        oi.picture({158, 9, kListenBildBox.width(), kListenBildBox.height()}, [this, bildVon](const report::Context& c) {
            const db::Row s = stamm(c);
            return bildVon(s.str(QStringLiteral("LfdNr")), s.str(QStringLiteral("BildNr")));
        });
        // Starts at 39, below the picture's lower edge at 9 + 28.5 = 37.5, so the growing memo can
        // use a width of 150 and run down freely.
        oi.text({4, 39, 150, 0}, [this](const report::Context& c) { return kosten_.value(c.toInt(QStringLiteral("LfdNr"))); }).size(8).grow();
    }

    // ---- sand area below its object ----
    report::Band& sb = r.subReport().detail().height(26).visibleIf([this](const report::Context& c) {
        // The istPlatz test is needed because nachschlagen also checks the playground's row: a
        // playground with "sand" in its name has an entry in sand_ but gets no block.
        return !istPlatz(c) && sand_.contains(c.toInt(QStringLiteral("LfdNr")));
    });
    // Returns a copy, and for an unknown number a default Sandflaeche, so the texts below need no
    // check of their own.
    auto sand = [this](const report::Context& c) { return sand_.value(c.toInt(QStringLiteral("LfdNr"))); };
    sb.shade({4, 0.5, 150, 24}, kPlListeHell);
    sb.text({6, 1, 80, 5}, QStringLiteral("Angaben zur Sandfläche:")).bold();
    sb.text({6, 6, 55, 5}, QStringLiteral("Abmaße:"));
    sb.text({61, 6, 90, 5}, [sand](const report::Context& c) {
        const Sandflaeche s = sand(c);
        // With dimensions "4 x 5 m" and an area line "20" this prints "4 x 5 m   20 m²"; without a
        // single area line just the dimensions remain.
        return s.flaeche.isEmpty() ? s.abmasse : s.abmasse + QStringLiteral("   ") + s.flaeche;
    });
    sb.text({6, 11, 55, 5}, QStringLiteral("Masse:"));
    sb.text({61, 11, 90, 5}, [sand](const report::Context& c) {
        const Sandflaeche s = sand(c);
        // The gap is added just when both values exist: "6 m³   9000 Kg", but "9000 Kg" alone
        // without leading blanks.
        return s.volumen + (s.volumen.isEmpty() || s.gewicht.isEmpty() ? QString() : QStringLiteral("   ")) + s.gewicht;
    });
    sb.text({6, 16, 60, 5}, QStringLiteral("maschinelle Reinigung möglich:")).singleLine();
    sb.text({68, 16, 30, 5}, [sand](const report::Context& c) { return sand(c).maschinell; }).bold();
    sb.text({6, 21, 55, 4}, QStringLiteral("Bemerkung::"));
    sb.text({61, 21, 90, 4}, [sand](const report::Context& c) { return sand(c).bemerkung; }).singleLine();

    // ---- footer, summary ----
    report::Band& f = r.pageFooter().height(7);
    f.rule(0.5, 0.2);
    f.text({0, 1.5, 110, 4}, [](const report::Context&) {
        // Qt falls back to the application name when no display name has been set.
        return QStringLiteral("Erstellt mit %1 – Spielplatz-Verwaltung").arg(QGuiApplication::applicationDisplayName());
    }).size(7);
    f.pageNumber({110, 1.5, 50, 4}).size(7).align(Qt::AlignHCenter);
    f.text({160, 1.5, 0, 4}, QStringLiteral("Druck: ") + heute).size(7).align(Qt::AlignRight);
    report::Band& s = r.summary().height(14);
    s.rule(2, 0.3);
    s.text({0, 5, 100, 6}, QStringLiteral("Ende der Listen-Ausgabe")).bold().size(11);

    // The rows are passed without being moved, because zeilen() and the empty check in
    // pdfSchreiben still read rows_ afterwards.
    r.setRows(rows_);
}

} // namespace reports
