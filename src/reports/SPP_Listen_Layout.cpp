// The bands of the defect list, the citizen-report list, the care list and the special inspection list.
#include "reports/SPP_Listen.h"

#include "core/BildAblage.h"
#include "core/DataModule.h"
#include "core/Fehlerklassen.h"
#include "platform/DateText.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSet>

namespace reports {

namespace {

// The darker grey lies behind the group headers and the closing band. The lighter one below is the
// ground of the defect list's rows, so a group header still stands out between them.
const QColor kListenSchatten(0xE4, 0xE4, 0xE4);
const QColor kListenZeile(0xF4, 0xF4, 0xF4);
// Width and height in millimetres of the object picture on the care and special lists.
// bilderVorladen() decodes for this size and aufbauenPflege() draws in it, so both have to go on
// using the same constant.
const QSizeF kPflegeBild{30.7, 24.1};

using Ctx = report::Context;

QString listeFest(const QString& s) { return s; }
int zahl(const Ctx& c, const QString& feld) { return c.toInt(feld); }
// the finding's own number: PrfNr in the request's rows, prfnr in the board's, else its LfdNr
QString listenBefundNr(const db::Row& r) {
    // The number found here is printed beside the date and also forms the picture name
    // "B020_<number>", so a change to the choice moves both. An empty PrfNr counts as none: PrfNr
    // "" and LfdNr "12" give "12".
    const QString p = r.str(QStringLiteral("PrfNr"));
    return p.isEmpty() ? r.str(QStringLiteral("LfdNr")) : p;
}

// The picture of a citizen report: the file its form stored in BildNummer ("B020_12.jpg", further ones
// "B020_12_01.jpg"); a bare number names "B020_" and the number; none, the report's own number.
QString buergerBildName(const db::Row& r) {
    const QString n = r.str(QStringLiteral("BildNummer")).trimmed();
    // Without a stored name the picture goes by the report's number: number 12 gives "B020_12".
    if (n.isEmpty()) return QStringLiteral("B020_") + listenBefundNr(r);
    bool nurZiffern = false;
    // toLongLong() serves purely as a test, its value is dropped. The text itself goes into the
    // name, so leading zeros survive: "0012" becomes "B020_0012".
    n.toLongLong(&nurZiffern);
    if (nurZiffern) return QStringLiteral("B020_") + n;
    // The result is a name without extension, like the other names handed to bilder_.datei():
    // "B020_12_01.jpg" gives "B020_12_01". Cutting at the last dot keeps earlier dots in the name.
    // A name with no dot (-1) or with its sole dot in front (0) stays whole, since a cut at 0
    // would leave nothing.
    const qsizetype punkt = n.lastIndexOf(QLatin1Char('.'));
    return punkt > 0 ? n.left(punkt) : n;
}

// the board names its short text KTEXT
QString listenKurztext(const db::Row& r) {
    // The choice hangs on has(), not on the text being empty: a row that has Kurztext but holds an
    // empty one prints nothing and does not fall back on KTEXT. listenBefundNr() decides the other
    // way, by emptiness.
    return r.has(QStringLiteral("Kurztext")) ? r.str(QStringLiteral("Kurztext")) : r.str(QStringLiteral("KTEXT"));
}

} // namespace

// Sets up the page and lets one of three methods describe the bands for the list's kind, then
// hands over the rows. Most fields are lambdas that run when a band is printed and read kopf,
// s_logoname and the lookup tables through `this` at that moment. What is a plain text here, such
// as the date or the list number, is fixed when the bands are built. As report_ keeps lambdas
// bound to `this`, the object must stay at its address: in a copy they would still read the first
// object.
void TFrmSPP_Liste::aufbauen() {
    report::Report& r = report_;
    r.setTitle(titel()).setAuthor(autor());
    // Band coordinates are millimetres inside the margins. A4 is 210 wide, less 2 * 6.35 leaves
    // 197.3, which is why the right-hand columns end at 197 (140 + 57, 160 + 37). Wider margins
    // would push them off the printable width.
    r.setPage(QPageSize::A4, QPageLayout::Portrait).setMargins(6.35).setFont(QFont(QStringLiteral("Arial"), 10));
    switch (art_) {
    case BerichtArt::MaengelListe: aufbauenMaengel(r); break;
    case BerichtArt::Buergermeldung: aufbauenBuerger(r); break;
    // The care list and the special inspection list both land here, as their rows are objects and
    // not findings. A new kind of list would also fall into this branch unless it gets a case.
    default: aufbauenPflege(r); break;
    }
    // A picture equal to the one in the row before is left out. Forgetting the last pictures at a
    // page change lets the first row of the new page show its picture again, so that no page
    // refers back to another.
    r.onNewPage([this](int) {
        letztesBild1_.clear();
        letztesBild2_.clear();
    });
    r.setRows(rows_);
}

// The pictures the rows may print, decoded side by side before the pages are laid out.
void TFrmSPP_Liste::bilderVorladen() {
    // In these two lists a row is the object itself, so its picture goes by LfdNr. In the finding
    // lists LfdNr is not the object's number, which stands in LfdNr_VAKO010. The flag also picks
    // the picture box below.
    const bool objekte = art_ == BerichtArt::PflegeListe || art_ == BerichtArt::SonderPruefListe;
    QStringList dateien;
    QSet<QString> gesehen;
    // Collects the file behind a picture name once. Names without a file are passed over, as are
    // files decoded earlier or already noted in this run: five findings on one object put its
    // picture on the list a single time. `dateien` keeps the order of the rows, `gesehen` makes
    // the test quick.
    auto merke = [&](const QString& name) {
        const QString d = bilder_.datei(name);
        if (d.isEmpty() || decodiert_.contains(d) || gesehen.contains(d)) return;
        gesehen.insert(d);
        dateien << d;
    };
    for (const db::Row& z : rows_) {
        if (objekte) {
            merke(QStringLiteral("S010_") + z.str(QStringLiteral("LfdNr")));
            continue;
        }
        // These names must be built exactly as in the beforePrint steps of the bands. A name
        // formed differently there would lead to a file that was not decoded here.
        merke(art_ == BerichtArt::Buergermeldung ? buergerBildName(z) : QStringLiteral("B020_") + listenBefundNr(z));
        merke(QStringLiteral("S010_") + z.str(QStringLiteral("LfdNr_VAKO010")));
    }
    // The result is merged into decodiert_, so pictures of an earlier run stay. The key is the
    // file alone, without box or quality: hoheBildqualitaet therefore counts for files not yet
    // decoded and does not change those already held.
    decodiert_.insert(bilderFuerBox(dateien, objekte ? kPflegeBild : kBildBox, hoheBildqualitaet, core::bildAblagen(dm_)));
}

// The footer and closing band of the two finding lists. aufbauenPflege() builds its own, because
// the order number takes the left place there.
void TFrmSPP_Liste::fussUndLegende(report::Report& r, bool legende) {
    const QString heute = platform::dateText(jetzt_.date());
    report::Band& f = r.pageFooter().height(7);
    f.rule(0.5, 0.2);
    f.text({0, 1.5, 110, 4}, [](const Ctx&) {
        return QStringLiteral("Erstellt mit %1 – Spielplatz-Verwaltung").arg(QGuiApplication::applicationDisplayName());
    }).size(7);
    f.pageNumber({110, 1.5, 50, 4}).size(7).align(Qt::AlignHCenter);
    // `heute` is captured by value, since the local is gone by the time the footer is printed. It
    // comes from jetzt_ and not from the clock, so a print running past midnight carries one date
    // throughout.
    f.text({160, 1.5, 0, 4}, [heute](const Ctx&) { return QStringLiteral("Druck: ") + heute; }).size(7).align(Qt::AlignRight);

    // Band height and shade belong together: the shade starts at 3 and ends at 48 of 50 with the
    // legend, at 12 of 14 without it.
    report::Band& s = r.summary().height(legende ? 50 : 14);
    s.shade({0, 3, 0, legende ? 45.0 : 9.0}, kListenSchatten);
    s.text({3, 5, 100, 6}, listeFest(QStringLiteral("Ende der Listen-Ausgabe"))).bold().size(11);
    if (!legende) return;
    s.text({3, 12, 60, 5}, QStringLiteral("Erklärung Status:")).bold();
    const QStringList l = core::klassenLegende();
    // Seven lines end at 17.5 + 7 * 4.3 = 47.6, just inside the shade that ends at 48. An eighth
    // would end at 51.9, below the band's 50, so a longer klassenLegende() needs a higher band and
    // shade in the lines above.
    for (int i = 0; i < l.size(); ++i) s.text({8, 17.5 + i * 4.3, 120, 4.3}, l.at(i)).size(9);
}

// ---- defect list ----

void TFrmSPP_Liste::aufbauenMaengel(report::Report& r) {
    const QString heute = platform::dateText(jetzt_.date());
    // Both numbers are derived from the day in jetzt_ alone: two lists made on the same day carry
    // the same number.
    const QString nummer = listenNummer(jetzt_.date()), nummerKopf = listenNummerKopf(jetzt_.date());
    auto logoDa = [this](const Ctx&) { return !s_logoname.isEmpty(); };
    const QChar art = vart_;

    report::Band& t = r.title().height(66);
    t.text({0, 0, 130, 7}, [this](const Ctx&) { return kopf.titel1; }).size(14).bold().singleLine();
    t.text({0, 7, 130, 7}, [this](const Ctx&) { return kopf.titel2; }).size(14).bold().singleLine();
    t.text({0, 15, 130, 6}, [this](const Ctx&) { return kopf.titel3; }).size(12).bold().underline().singleLine();
    t.text({0, 21.5, 130, 5}, [this](const Ctx&) { return kopf.betreiber; });
    t.text({0, 26.5, 130, 5}, [this](const Ctx&) { return kopf.strasse; });
    t.text({0, 31.5, 130, 5}, [this](const Ctx&) { return kopf.ort; });
    t.text({0, 38, 130, 6}, [this](const Ctx&) { return kopf.titel4; }).size(12).bold().singleLine();
    t.text({0, 47, 32, 5}, QStringLiteral("Erstellt von:  ")).size(11);
    t.text({32, 47, 98, 5}, [this](const Ctx&) { return kopf.erstelltVon; }).size(11).singleLine();
    t.text({0, 53, 32, 5}, QStringLiteral("Befund-Datum:")).size(11);
    t.text({32, 53, 98, 5}, [this](const Ctx&) { return kopf.befundDatum; }).size(11);
    t.pictureFile({140, 0, 57, 18}, [this](const Ctx&) { return s_logoname; }).visibleIf(logoDa);
    t.box({135, 20, 0, 33}, 0.3);
    t.text({137, 21, 58, 5}, QStringLiteral("Bericht-Ident:")).bold();
    t.text({137, 27, 28, 5}, QStringLiteral("Bericht-Nr:"));
    t.text({165, 27, 32, 5}, nummer).bold();
    t.text({137, 32, 28, 5}, QStringLiteral("Auftrags-Nr."));
    t.text({165, 32, 32, 5}, [this](const Ctx&) { return s_atrnr; }).singleLine();
    t.text({137, 37, 28, 5}, QStringLiteral("Datum:"));
    t.text({165, 37, 32, 5}, heute);
    t.text({137, 42, 28, 5}, QStringLiteral("Spielplatz-Nr:"));
    // The rows can belong to several playgrounds, so the title gives a dash. The number itself
    // stands in the group headers.
    t.text({165, 42, 32, 5}, QStringLiteral("-"));
    t.rule(63, 0.4);

    // Starts on page 2, since page 1 carries the title band with the same details.
    report::Band& k = r.pageHeader().height(24).fromPage(2);
    k.text({0, 0, 130, 6}, [this](const Ctx&) { return kopf.titel1; }).size(11).bold().singleLine();
    k.text({0, 6, 130, 5}, [this](const Ctx&) { return kopf.kopfName; }).singleLine();
    k.text({0, 11, 130, 5}, [this](const Ctx&) { return kopf.titel2; }).size(9).singleLine();
    k.text({0, 15.5, 130, 5}, [this](const Ctx&) { return kopf.titel4; }).size(9).singleLine();
    k.text({135, 11, 62, 5}, [this](const Ctx&) { return QStringLiteral("Kunden-Nr: ") + kopf.kopfNr; }).size(9);
    k.pictureFile({160, 0, 37, 10}, [this](const Ctx&) { return s_logoname; }).visibleIf(logoDa);
    // nummerKopf brings its own slash, so page 2 of a list made on 10 December 2022 reads "Seite:
    // 2 / 2212.10.001".
    k.pageNumber({135, 16, 62, 5}, QStringLiteral("Seite: {page} ") + nummerKopf).size(9);
    k.rule(22.5, 0.4);

    report::Group& g = r.groupBy([this](const db::Row& z) { return gruppe(z); }).keepTogether();
    report::Band& gh = g.header().height(10);
    // value() gives a default-built row for a playground that was not looked up, so the header is
    // still printed and building the list does not fail on it.
    auto platz = [this](const Ctx& c) { return plaetze_.value(listenPlatzNr(c)); };
    gh.shade({0, 1, 0, 8}, kListenSchatten);
    gh.text({2, 2.5, 130, 6}, [platz](const Ctx& c) { return QStringLiteral("Spielplatz: ") + platz(c).str(QStringLiteral("ObjektBezeichnung")); })
        .bold()
        .size(11)
        .singleLine();
    gh.text({132, 2.5, 63, 6}, [platz](const Ctx& c) {
          return QStringLiteral("Spielplatz-Nr: ") + identOhneDollar(platz(c).str(QStringLiteral("ObjektIdNr")));
      })
        .size(9)
        .align(Qt::AlignRight | Qt::AlignTop);

    // the class printed: as found for 'F', the current one otherwise
    auto klasse = [art](const Ctx& c) {
        // The status number, its background, its visibility and the class text below it all ask
        // this one lambda, so they cannot show different classes for the same row.
        return zahl(c, art == QLatin1Char('F') ? QStringLiteral("Fehlerklasse") : QStringLiteral("Letzt_FK"));
    };
    report::Band& d = r.detail().height(37);
    // Runs before the fields of a row and decides which pictures they show: empty means none. The
    // comparison must come before the last names are overwritten, or a picture would always equal
    // itself. The last name is kept even when the picture is left out: object pictures A, A, A, B
    // print A, nothing, nothing, B. A row without a picture clears the memory, so A, none, A
    // prints A twice.
    d.beforePrint([this](const Ctx& c) {
        const QString b = bilder_.datei(QStringLiteral("B020_") + listenBefundNr(c));
        const QString o = bilder_.datei(QStringLiteral("S010_") + c.str(QStringLiteral("LfdNr_VAKO010")));
        bild1_ = b == letztesBild1_ ? QString() : b;
        bild2_ = o == letztesBild2_ ? QString() : o;
        letztesBild1_ = b;
        letztesBild2_ = o;
    });
    d.shade({0, 0.5, 0, 0}, kListenZeile);
    d.text({1, 1, 30, 5}, [](const Ctx& c) { return c.str(QStringLiteral("ObjektIdNr")); }).size(9).singleLine();
    d.text({32, 1, 99, 5}, [](const Ctx& c) { return c.str(QStringLiteral("ObjektBezeichnung")); }).bold().grow();   // a long name wraps, what lies below moves down
    d.text({1, 7, 30, 4}, [](const Ctx& c) {
         return datumJahrUndNummer(c.date(QStringLiteral("Prf_Datum")), listenBefundNr(c));
     }).size(8);
    d.text({1, 12, 14, 5}, QStringLiteral("Status:")).size(9);
    d.text({15, 11, 12, 8}, [klasse](const Ctx& c) { return QString::number(klasse(c)); })
        .size(16)
        .bold()
        .align(Qt::AlignCenter)
        .background([klasse](const Ctx& c) { return core::klassenHintergrund(klasse(c)); })
        .visibleIf([klasse](const Ctx& c) { return klasse(c) >= 1 && klasse(c) <= 6; });
    d.text({1, 20, 31, 5}, [klasse](const Ctx& c) { return core::klassenBerichtText(klasse(c)); }).size(9).bold();
    // This field and the next share one place, and their conditions exclude each other, so one of
    // them is shown: bold for ObjektArt 1, plain for the rest. A change to one condition needs the
    // opposite change in the other.
    d.text({32, 7, 99, 6}, [](const Ctx& c) { return listenKurztext(c); }).visibleIf([](const Ctx& c) {
        return c.toInt(QStringLiteral("ObjektArt")) != 1;
    });
    d.text({32, 7, 99, 6}, [](const Ctx& c) { return listenKurztext(c); }).bold().visibleIf([](const Ctx& c) {
        return c.toInt(QStringLiteral("ObjektArt")) == 1;
    });
    d.text({32, 13, 99, 0}, [this, art](const Ctx& c) {
         // The key has to be put together as in anzahl_, object first, then "|" and the order:
         // object 12 in order "A7" is "12|A7". A pair without an entry gives 0. The height of 0
         // leaves the size to grow(), so the memo takes the room its text needs.
         const int n = anzahl_.value(c.str(QStringLiteral("LfdNr_VAKO010")) + QLatin1Char('|') + c.str(QStringLiteral("AtrNrS")));
         return maengelMemo(c, art, n);
     })
        .size(10)
        .italic()
        .grow();
    // The box is the one bilderVorladen() decodes for. The lambda reads bild1_ as the beforePrint
    // step above has set it for this row.
    d.picture({133, 7, kBildBox.width(), kBildBox.height()}, [this](const Ctx&) { return bild(bild1_, kBildBox); })
        .frame(0.2)
        .visibleIf([this](const Ctx&) { return !bild1_.isEmpty(); });
    d.picture({166.5, 7, kBildBox.width(), kBildBox.height()}, [this](const Ctx&) { return bild(bild2_, kBildBox); })
        .frame(0.2)
        .visibleIf([this](const Ctx&) { return !bild2_.isEmpty(); });

    fussUndLegende(r, true);
}

// ---- citizen-report list ----

void TFrmSPP_Liste::aufbauenBuerger(report::Report& r) {
    const QString heute = platform::dateText(jetzt_.date());
    const QString nummerKopf = listenNummerKopf(jetzt_.date());
    auto logoDa = [this](const Ctx&) { return !s_logoname.isEmpty(); };

    report::Band& t = r.title().height(40);
    t.text({0, 0, 130, 7}, [this](const Ctx&) { return kopf.titel1; }).size(14).bold().singleLine();
    t.text({0, 7, 130, 7}, [this](const Ctx&) { return kopf.titel2; }).size(14).bold().singleLine();
    t.text({0, 15, 130, 6}, [this](const Ctx&) { return kopf.titel3; }).size(12).bold().singleLine();
    t.text({0, 28, 36, 5}, QStringLiteral("Ausgabe-Datum:")).size(11).singleLine();
    t.text({36, 28, 94, 5}, [this](const Ctx&) { return kopf.zeitraum; }).size(11).singleLine();
    t.pictureFile({140, 0, 57, 18}, [this](const Ctx&) { return s_logoname; }).visibleIf(logoDa);
    t.box({135, 20, 0, 14}, 0.3);
    t.text({137, 21, 58, 5}, QStringLiteral("Listendaten")).bold();
    t.text({137, 27, 24, 5}, QStringLiteral("Datum:"));
    t.text({161, 27, 35, 5}, heute);
    t.rule(37, 0.4);

    report::Band& k = r.pageHeader().height(20).fromPage(2);
    k.text({0, 0, 130, 6}, [this](const Ctx&) { return kopf.titel1; }).size(11).bold().singleLine();
    k.text({0, 6, 130, 5}, [this](const Ctx&) { return kopf.titel2; }).singleLine();
    k.text({0, 11, 130, 5}, [this](const Ctx&) { return kopf.titel3; }).size(9).singleLine();
    k.pictureFile({160, 0, 37, 10}, [this](const Ctx&) { return s_logoname; }).visibleIf(logoDa);
    k.pageNumber({135, 12, 62, 5}, QStringLiteral("Seite: {page} ") + nummerKopf).size(9);
    k.rule(18.5, 0.4);

    report::Group& g = r.groupBy([this](const db::Row& z) { return gruppe(z); }).keepTogether();
    report::Band& gh = g.header().height(15);
    // Used twice, for the heading and for the comparison in the object line, so that both look at
    // the same name.
    auto platzName = [this](const Ctx& c) { return plaetze_.value(listenPlatzNr(c)).str(QStringLiteral("ObjektBezeichnung")); };
    gh.shade({0, 1, 0, 13}, kListenSchatten);
    gh.text({2, 2, 130, 6}, platzName).bold().size(11).singleLine();
    gh.text({140, 2, 20, 6}, QStringLiteral("Objekt-Id:")).size(9);
    gh.text({160, 2, 37, 6}, [](const Ctx& c) { return c.str(QStringLiteral("ObjektIdNr")); }).size(9);
    gh.text({2, 8, 190, 5}, [platzName](const Ctx& c) {
          const QString o = c.str(QStringLiteral("ObjektBezeichnung"));
          // An object with the playground's own name means that the report names no single object,
          // and the line says so instead of printing the name twice. Two empty names count as
          // equal as well.
          return o == platzName(c) ? QStringLiteral("kein Objekt explizit angegeben") : o;
      }).singleLine();

    report::Band& d = r.detail().height(31.5);
    d.beforePrint([this](const Ctx& c) {
        // the finding's picture, and beside it the object's
        const QString b = bilder_.datei(buergerBildName(c));
        const QString o = bilder_.datei(QStringLiteral("S010_") + c.str(QStringLiteral("LfdNr_VAKO010")));
        bild1_ = b == letztesBild1_ ? QString() : b;
        bild2_ = o == letztesBild2_ ? QString() : o;
        letztesBild1_ = b;
        letztesBild2_ = o;
    });
    d.text({0, 1, 30, 4}, [](const Ctx& c) { return datumUndNummer(c.date(QStringLiteral("Prf_Datum")), listenBefundNr(c)); }).size(8);
    d.text({0, 6, 14, 5}, QStringLiteral("Status:")).size(9);
    // Painted by hand as a filled circle in the colour core::ampel() assigns to the current class.
    // Unlike the defect list's status box, class 0 is shown here too. The number to its right is
    // Fehlerklasse, the class as found, so light and number can differ once a finding has been
    // classed anew.
    d.custom({1, 11.5, 6, 6}, [](QPainter& p, const QRectF& rc, const Ctx& c) {
        const int k = c.toInt(QStringLiteral("Letzt_FK"));
        if (k < 0 || k > 6) return;   // no light for the other classes
        p.setPen(QPen(Qt::black, 0.15));
        p.setBrush(core::ampelFarbe(core::ampel(k)));
        p.drawEllipse(rc);
    });
    d.text({9, 11, 10, 7}, [](const Ctx& c) { return c.str(QStringLiteral("Fehlerklasse")); }).size(12).bold();
    d.text({0, 18.5, 31, 5}, [](const Ctx& c) { return core::klassenBerichtText(c.toInt(QStringLiteral("Letzt_FK"))); }).size(9).bold();
    d.text({32, 1, 99, 9}, [](const Ctx& c) { return listenKurztext(c); }).size(10).visibleIf([](const Ctx& c) {
        return c.toInt(QStringLiteral("ObjektArt")) != 1;
    });
    d.text({32, 1, 99, 9}, [](const Ctx& c) { return listenKurztext(c); }).size(10).bold().visibleIf([](const Ctx& c) {
        return c.toInt(QStringLiteral("ObjektArt")) == 1;
    });
    d.text({32, 10, 99, 0}, [](const Ctx& c) { return c.str(QStringLiteral("Befund1")).trimmed(); }).size(10).italic().grow().padding(0.6);
    d.picture({133, 1, kBildBox.width(), kBildBox.height()}, [this](const Ctx&) { return bild(bild1_, kBildBox); })
        .frame(0.2)
        .visibleIf([this](const Ctx&) { return !bild1_.isEmpty(); });
    d.picture({166.5, 1, kBildBox.width(), kBildBox.height()}, [this](const Ctx&) { return bild(bild2_, kBildBox); })
        .frame(0.2)
        .visibleIf([this](const Ctx&) { return !bild2_.isEmpty(); });

    // the reporting contact below each report
    report::SubReport& melder = r.subReport();
    report::Band& m = melder.detail().height(15);
    auto zeilen = [this](const Ctx& c) {
        // The two column names stand for the same contact number, and lfdnr_mld goes first where
        // the row has it.
        const int n = c.has(QStringLiteral("lfdnr_mld")) ? c.toInt(QStringLiteral("lfdnr_mld")) : c.toInt(QStringLiteral("LfdNr_VAKO001"));
        // A missing contact must arrive as nullopt, for melderZeilen() then prints its "keine
        // Adressdaten erfasst!". value() alone would return a default-built row, which would pass
        // for a contact with empty fields.
        return melderZeilen(kontakte_.contains(n) ? std::optional<db::Row>(kontakte_.value(n)) : std::nullopt);
    };
    m.text({32, 0.5, 25, 4.5}, QStringLiteral("gemeldet von: ")).size(9).italic();
    // The lines start at 0.5, 5 and 9.5, and the last ends at 14 of the band's 15, which leaves
    // room for the rule below. `i` is captured by value because the loop is over when the lambda
    // runs. value(i) gives an empty text if there are fewer lines.
    for (int i = 0; i < 3; ++i)
        m.text({57, 0.5 + i * 4.5, 140, 4.5}, [zeilen, i](const Ctx& c) { return zeilen(c).value(i); }).size(9).singleLine();
    // A thin rule that parts one report from the next. It is drawn 0.1 above the lower edge so
    // that its full width stays inside the rectangle.
    m.custom({0, 0, 0, 0}, [](QPainter& p, const QRectF& rc, const Ctx&) {
        p.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 0.1));
        p.drawLine(QPointF(rc.left(), rc.bottom() - 0.1), QPointF(rc.right(), rc.bottom() - 0.1));
    });

    fussUndLegende(r, true);
}

// ---- care list and special inspection list ----

void TFrmSPP_Liste::aufbauenPflege(report::Report& r) {
    const QString heute = platform::dateText(jetzt_.date());
    // Both lists share the bands of this method. The flag decides on the cleaning boxes in the
    // detail band, which the special inspection list does without.
    const bool pflege = art_ == BerichtArt::PflegeListe;
    auto logoDa = [this](const Ctx&) { return !s_logoname.isEmpty(); };

    report::Band& t = r.title().height(50);
    t.text({0, 0, 130, 7}, [this](const Ctx&) { return kopf.titel1; }).size(14).bold().singleLine();
    t.text({0, 8, 130, 6}, [this](const Ctx&) { return kopf.titel2; }).size(11).bold();
    t.text({0, 20, 30, 5}, QStringLiteral("Auftraggeber:")).size(9);
    t.text({30, 20, 100, 5}, [this](const Ctx&) { return kopf.auftraggeber; }).bold().singleLine();
    t.text({30, 25, 100, 5}, [this](const Ctx&) { return kopf.agStrasse; }).singleLine();
    t.text({30, 30, 100, 5}, [this](const Ctx&) { return kopf.agOrt; }).singleLine();
    t.text({30, 35, 100, 5}, [this](const Ctx&) { return kopf.agKontakt; }).size(9).singleLine();
    t.pictureFile({140, 0, 57, 14}, [this](const Ctx&) { return s_logoname; }).visibleIf(logoDa);
    t.box({135, 16, 0, 28}, 0.3);
    t.text({137, 17, 58, 5}, QStringLiteral("Listen-Ident:")).bold();
    t.text({137, 23, 20, 5}, QStringLiteral("Auftrag:"));
    t.text({157, 23, 40, 5}, [this](const Ctx&) { return s_atrnr; }).bold();
    t.text({137, 29, 20, 5}, QStringLiteral("Datum:"));
    t.text({157, 29, 40, 5}, heute);
    t.text({137, 36, 58, 5}, [this](const Ctx&) { return kopf.anzahl; }).bold();
    t.rule(47, 0.4);

    report::Band& k = r.pageHeader().height(16).fromPage(2);
    k.text({0, 0, 100, 6}, [this](const Ctx&) { return kopf.kopfName; }).size(11).bold().singleLine();
    k.text({0, 7, 20, 5}, QStringLiteral("Auftrag:")).size(9);
    k.text({20, 7, 80, 5}, [this](const Ctx&) { return s_atrnr; }).size(9);
    k.pictureFile({160, 0, 37, 10}, [this](const Ctx&) { return s_logoname; }).visibleIf(logoDa);
    k.pageNumber({110, 7, 48, 5}, QStringLiteral("Seite: {page}")).size(9);
    k.rule(14, 0.4);

    // each district on a page of its own
    report::Group& g = r.groupBy([this](const db::Row& z) { return gruppe(z); }).newPage();
    report::Band& gh = g.header().height(10);
    gh.shade({0, 1, 0, 8}, kListenSchatten);
    gh.text({2, 2, 190, 6}, [](const Ctx& c) {
          const QString ot = c.str(QStringLiteral("Ort_OT")).trimmed();
          return ot.isEmpty() ? QStringLiteral("ohne Ortsteil-Angabe") : ot;
      })
        .size(12)
        .bold()
        .singleLine();

    // The remark, the lowest field, ends at 50 + 8 = 58, so 0.7 is left for the rule at the foot
    // of the row.
    report::Band& d = r.detail().height(58.7);
    // One picture per row here, so bild1_ and letztesBild1_ hold the object's picture, while in
    // the finding lists they hold the finding's.
    d.beforePrint([this](const Ctx& c) {
        const QString o = bilder_.datei(QStringLiteral("S010_") + c.str(QStringLiteral("LfdNr")));
        bild1_ = o == letztesBild1_ ? QString() : o;
        letztesBild1_ = o;
    });
    // An object without description lines gets a default Beschreibung: empty lists and remark, and
    // reinigungBekannt false. The row keeps its layout and its fields stay blank.
    auto beschr = [this](const Ctx& c) { return beschreibung_.value(c.toInt(QStringLiteral("LfdNr"))); };
    d.text({0, 1, 40, 5}, [](const Ctx& c) { return c.str(QStringLiteral("ObjektIdNr")); }).size(9).singleLine();
    d.text({40, 1, 120, 5}, [](const Ctx& c) {
         return c.str(QStringLiteral("PlatzArt")).trimmed() + QLatin1Char(' ') + c.str(QStringLiteral("PlatzName")).trimmed();
     }).bold().singleLine();
    d.text({40, 6, 120, 5}, [this](const Ctx& c) { return standorte_.value(c.toInt(QStringLiteral("Gruppe"))); }).size(9).singleLine();
    d.text({0, 13, 160, 6}, [](const Ctx& c) { return c.str(QStringLiteral("ObjektBezeichnung")); }).size(11).bold().grow();
    d.text({0, 19, 160, 5}, [](const Ctx& c) { return QStringLiteral("(Klasse: ") + c.str(QStringLiteral("klasse")) + QLatin1Char(')'); })
        .size(9)
        .singleLine();
    // 166.5 + 30.7 = 197.2, just within the usable width of 197.3. A wider kPflegeBild needs a
    // start further left.
    d.picture({166.5, 1, kPflegeBild.width(), kPflegeBild.height()}, [this](const Ctx&) { return bild(bild1_, kPflegeBild); })
        .frame(0.2)
        .visibleIf([this](const Ctx&) { return !bild1_.isEmpty(); });
    if (pflege) {
        // unknown cleaning (no line for it) leaves both boxes empty
        d.text({0, 27, 42, 5}, QStringLiteral("maschinelle Reinigung:")).size(9);
        d.text({42, 27, 8, 5}, QStringLiteral("ja:")).size(9);
        d.text({50, 27, 10, 5}, [beschr](const Ctx& c) {
             const Beschreibung b = beschr(c);
             // maschinell is false by default, so it cannot tell "no" from "unknown", and
             // reinigungBekannt has to be asked as well. Known and true ticks "ja", known and
             // false ticks "nein"; testing maschinell alone would tick "nein" for an object nobody
             // has described.
             return b.reinigungBekannt && b.maschinell ? QStringLiteral("[X]") : QStringLiteral("[ ]");
         }).size(9);
        d.text({62, 27, 10, 5}, QStringLiteral("nein:")).size(9);
        d.text({72, 27, 10, 5}, [beschr](const Ctx& c) {
             const Beschreibung b = beschr(c);
             return b.reinigungBekannt && !b.maschinell ? QStringLiteral("[X]") : QStringLiteral("[ ]");
         }).size(9);
    }
    // Headings and values are two separate blocks that match purely by line: entry n of one list
    // stands beside entry n of the other. Both therefore need the same font size and equally long
    // lists, and a value that wraps shifts those after it. The blocks have a fixed height and end
    // at 49, right above the remark at 50.
    d.text({0, 33, 50, 16}, [beschr](const Ctx& c) { return beschr(c).ueberschriften.join(QLatin1Char('\n')); }).size(9);
    d.text({50, 33, 110, 16}, [beschr](const Ctx& c) { return beschr(c).werte.join(QLatin1Char('\n')); }).size(9).italic();
    d.text({0, 50, 22, 5}, QStringLiteral("Bemerkung:")).size(9);
    d.text({22, 50, 175, 8}, [beschr](const Ctx& c) { return beschr(c).bemerkung; }).size(9).italic();
    d.custom({0, 0, 0, 0}, [](QPainter& p, const QRectF& rc, const Ctx&) {
        p.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 0.1));
        p.drawLine(QPointF(rc.left(), rc.bottom() - 0.1), QPointF(rc.right(), rc.bottom() - 0.1));
    });

    // footer: the order number on the left
    report::Band& f = r.pageFooter().height(7);
    f.rule(0.5, 0.2);
    f.text({0, 1.5, 40, 4}, [this](const Ctx&) { return s_atrnr; }).size(7);
    f.text({40, 1.5, 80, 4}, [](const Ctx&) {
        return QStringLiteral("Erstellt mit %1 – Spielplatz-Verwaltung").arg(QGuiApplication::applicationDisplayName());
    }).size(7);
    f.pageNumber({120, 1.5, 40, 4}).size(7).align(Qt::AlignHCenter);
    f.text({160, 1.5, 0, 4}, [heute](const Ctx&) { return QStringLiteral("Druck: ") + heute; }).size(7).align(Qt::AlignRight);
    // The same measures and wording as the closing band of fussUndLegende() without the legend.
    // They are written out here, so a change there has to be repeated for the care and special
    // lists to look alike.
    report::Band& s = r.summary().height(14);
    s.shade({0, 3, 0, 9}, kListenSchatten);
    s.text({3, 5, 100, 6}, QStringLiteral("Ende der Listen-Ausgabe")).bold().size(11);
}

} // namespace reports
