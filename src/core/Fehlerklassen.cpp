/*
 * Maps a defect class number to the colours and texts shown for it. One table, indexed by the
 * class itself, supplies field colours, captions, report words, legend lines and statistics
 * colours. List and background colours go through ampel() instead, which folds the classes into a
 * traffic light. Numbers outside the table are caught before indexing and fall back to class 0, an
 * empty text or an invalid colour. Nothing here changes state, so the calls need no order.
 */
#include "core/Fehlerklassen.h"

namespace core {

namespace {

// A row's position is its class number, so rows must stay in class order. The texts hold umlauts
// and are read with fromUtf8.
struct Klasse {
    const char* feldFarbe;
    const char* feldText;
    const char* berichtText;
    const char* legende;
    const char* statFarbe;
};

// classes 0 to 6; 7 and above print as not inspected
const Klasse kKlassen[] = {
    {"#C0C0C0", " keine Prüfung", "ungeprüft", "0:  ungeprüft", "#808080"},
    {"#00DD00", " ohne Mangel  (o.B.)", "o.B.", "1:  mangelfrei", "#00FF00"},
    {"#00AA00", " Pflege-Mangel", "Pflege!", "2:  Pflegemangel", "#00A600"},
    {"#FFFF17", " Leichter Mangel (3 Monate)", "3 Monate", "3: leichter Mangel: (3 Monate)", "#FFFFBB"},
    {"#F0DE62", " leichter Mangel (1 Monat)", "1 Monat", "4: leichter Mangel: (1 Monate)", "#F9EF33"},
    {"#FF7979", " schwerer Mangel (1 Woche)", "1 Woche", "5: schwerer Mangel: (1 Woche)", "#FF9393"},
    {"#FB0000", " schwerer Mangel (SOFORT)", "SOFORT", "6: schwerer Mangel: (SOFORT)", "#FF0000"},
};

bool imFeld(int klasse) { return klasse >= 0 && klasse <= 6; }

} // namespace

Ampel ampel(int klasse) {
    if (klasse < 1 || klasse > 6) return Ampel::Neutral;
    // Integer division pairs the classes: 3 gives 4 / 2 = 2 and 4 gives 5 / 2 = 2, both Gelb. The
    // cast relies on the numbers set in the enum.
    return Ampel((klasse + 1) / 2);
}

QColor klassenFarbe(int klasse) {
    switch (ampel(klasse)) {
    case Ampel::Gruen: return QColor(0x00, 0x77, 0x00);
    case Ampel::Gelb: return QColor(0xFE, 0xB9, 0x16);
    case Ampel::Rot: return QColor(0xD5, 0x00, 0x00);
    case Ampel::Neutral: break;
    }
    return {};
}

QColor klassenHintergrund(int klasse) {
    switch (ampel(klasse)) {
    case Ampel::Gruen: return QColor(0, 255, 0);
    case Ampel::Gelb: return QColor(255, 255, 0);
    case Ampel::Rot: return QColor(255, 0, 0);
    case Ampel::Neutral: break;
    }
    return {};
}

QColor ampelFarbe(Ampel a) {
    switch (a) {
    case Ampel::Gruen: return QColor(0x00, 0xAA, 0x00);
    case Ampel::Gelb: return QColor(0xFF, 0xD7, 0x00);
    case Ampel::Rot: return QColor(0xFB, 0x00, 0x00);
    case Ampel::Neutral: break;
    }
    return QColor(0xC0, 0xC0, 0xC0);
}

QString ampelText(Ampel a) {
    switch (a) {
    case Ampel::Gruen: return QStringLiteral("Mängelfrei");
    case Ampel::Gelb: return QStringLiteral("leichte Mängel");
    case Ampel::Rot: return QStringLiteral("Schwere Mängel");
    case Ampel::Neutral: break;
    }
    return QStringLiteral("Noch kein Befund erhoben");
}

QString klassenFeldFarbe(int klasse) { return QString::fromLatin1(kKlassen[imFeld(klasse) ? klasse : 0].feldFarbe); }

QColor klassenStatistikFarbe(int klasse) { return QColor(QString::fromLatin1(kKlassen[imFeld(klasse) ? klasse : 0].statFarbe)); }

// Unlike the colours, a class outside the table, such as 8, gets an empty text here and not class
// 0's caption.
QString klassenFeldText(int klasse) { return imFeld(klasse) ? QString::fromUtf8(kKlassen[klasse].feldText) : QString(); }

QString klassenBerichtText(int klasse) {
    return QString::fromUtf8(kKlassen[klasse >= 1 && klasse <= 6 ? klasse : 0].berichtText);
}

QStringList klassenLegende() {
    QStringList l;
    for (const Klasse& k : kKlassen) l << QString::fromUtf8(k.legende);
    return l;
}

} // namespace core
