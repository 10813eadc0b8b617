#include "core/VAKO_ImpCSV.h"
#include "core/AnzeigeText.h"

#include "core/DataModule.h"
#include "core/Feldlaenge.h"
#include "core/Haltepunkt.h"
#include "core/PostRows.h"
#include "core/Record.h"
#include "core/Series.h"
#include "core/TableDataset.h"
#include "core/Verweise.h"
#include "core/WriteResult.h"
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/Resolver.h"
#include "platform/DatenbankDatei.h"
#include "platform/MessageService.h"
#include "platform/TextCodec.h"
#include "platform/Zeichensatz.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <cstring>
#include <optional>

namespace core {

using platform::MessageService;

const QString kStammLeerenFrage = QStringLiteral("Datenimport:\r\n\r\nSoll die Objekt-/ Befund-Stammdatei vorher geleert werden?");

namespace {

constexpr int kAngezeigteStellen = 20;

struct Feld {
    const char* name;
    int breite;   // characters the column holds; 0: not checked
};

// Kunden: field 13 is read and ignored; fields 5 and 6 together make Name4.
const Feld kKundenFelder[] = {{"Kunden-Nr.", 10}, {"Suchname", 30}, {"Name 1", 50}, {"Name 2", 50}, {"Name-Teil 1", 50},
                              {"Name-Teil 2", 50}, {"Postfach", 50}, {"PLZ Postfach", 8}, {"Straße", 50},
                              {"PLZ Straße", 8}, {"Ort", 50}, {"Telefon", 20}, {"", 0}};
const Feld kKontenFelder[] = {{"Konto", 0}, {"Kontobezeichnung", 240}};
// ObjektKlasse is 20 wide; titles are cut to the tree title's width, the text columns are not.
const Feld kObjektFelder[] = {{"Objektklasse", 20}, {"Gerät", 120}, {"Befund-Kurztext", 120}, {"Befund-Langtext", 1000}};
constexpr int kKontoBreite = 20;
constexpr int kTitelBreite = 32;

int feldAnzahl(ImportArt art) {
    switch (art) {
    case ImportArt::Kunden: return 13;
    case ImportArt::Konten: return 2;
    case ImportArt::ObjektBefund: return 4;
    default: return 0;
    }
}

// The leading fields that are keys: the customer number, the account, class and device of a catalogue line.
int schluesselFelder(ImportArt art) { return art == ImportArt::ObjektBefund ? 2 : 1; }

const Feld* felder(ImportArt art) {
    switch (art) {
    case ImportArt::Kunden: return kKundenFelder;
    case ImportArt::Konten: return kKontenFelder;
    default: return kObjektFelder;
    }
}

// The fields of `text` as csvFelder splits them, as views: into `text`, or into `eigene` for a field whose
// quotes were removed. Most fields have none and are not copied: a line is split when it is checked and
// again when it is written.
void felderIn(QStringView text, int anzahl, QVarLengthArray<QStringView, 16>& f, QStringList& eigene) {
    f.clear();
    qsizetype pos = 0;   // past the end once the line has no more fields
    for (int i = 0; i < anzahl; ++i) {
        if (pos > text.size()) {
            f.append(QStringView());
            continue;
        }
        qsizetype ende = text.indexOf(u';', pos);
        if (ende < 0) ende = text.size();
        const QStringView teil = text.sliced(pos, ende - pos);
        pos = ende + 1;
        if (!teil.contains(u'"')) {
            f.append(teil.trimmed());
            continue;
        }
        QString ohne = teil.toString();
        ohne.remove(u'"');
        eigene << ohne.trimmed();
        f.append(eigene.constLast());   // its characters stay where they are when the list grows
    }
}

struct Zeile {
    int nr = 0;   // line number in the file, the header being 1
    QString text;   // never changed: the fields point into it
    QVarLengthArray<QStringView, 16> f;   // into text or eigene
    QStringList eigene;
    Zeile(int nr, QString zeile, int anzahl) : nr(nr), text(std::move(zeile)) { felderIn(text, anzahl, f, eigene); }
    QString s(int i) const { return f[i].toString(); }
    bool leer() const {
        for (const QStringView s : f)
            if (!s.isEmpty()) return false;
        return true;
    }
};

bool istKopfzeile(const Zeile& z) {
    QString t = z.text;
    t.remove(QLatin1Char('"'));
    return t.trimmed().left(12).compare(QStringLiteral("Geräteklasse"), Qt::CaseInsensitive) == 0;
}

// Lines that carry nothing are skipped: a blank line would otherwise make an empty customer or account.
bool ueberspringen(ImportArt art, const Zeile& z) { return z.leer() || (art == ImportArt::ObjektBefund && istKopfzeile(z)); }

QString name4(const Zeile& z) { return (z.s(4) + QLatin1Char(' ') + z.s(5)).trimmed(); }

// Why the fields of one line do not fit their columns.
QList<ImportStelle> pruefen(ImportArt art, const QString& datei, const Zeile& z) {
    QList<ImportStelle> out;
    auto stelle = [&](int feld, const QString& text) {
        out << ImportStelle{datei, z.nr, feld, QString::fromUtf8(felder(art)[feld - 1].name), text};
    };
    auto zuLang = [&](int feld, int breite, int laenge) {
        stelle(feld, QStringLiteral("höchstens %1 Zeichen erlaubt, %2 Zeichen gelesen").arg(breite).arg(laenge));
    };
    if (ueberspringen(art, z)) return out;
    const Feld* ff = felder(art);
    // a key with a blank look-alike or an invisible character would be a row of its own beside the one it
    // looks like; a text keeps what the file holds but a control character
    for (int i = 0; i < feldAnzahl(art); ++i) {
        if (*ff[i].name == '\0') continue;   // read and ignored
        if (const QString f = i < schluesselFelder(art) ? platform::schluesselZeichenFehler(z.f[i]) : platform::textZeichenFehler(z.f[i]);
            !f.isEmpty())
            stelle(i + 1, f);
    }
    // counted as the columns count them: a character outside the BMP (an emoji) is one
    for (int i = 0; i < feldAnzahl(art); ++i)
        if (ff[i].breite > 0 && z.f[i].size() > ff[i].breite && zeichenZahl(z.f[i]) > ff[i].breite)
            zuLang(i + 1, ff[i].breite, int(zeichenZahl(z.f[i])));
    if (art == ImportArt::Kunden && z.f[4].size() + z.f[5].size() >= 50 && zeichenZahl(z.f[4]) <= 50 && zeichenZahl(z.f[5]) <= 50 &&
        zeichenZahl(name4(z)) > 50)
        stelle(5, QStringLiteral("Name-Teil 1 und 2 zusammen höchstens 50 Zeichen erlaubt, %1 Zeichen gelesen").arg(zeichenZahl(name4(z))));
    if (art == ImportArt::Konten) {
        const KontoFeld k = kontoAusFeld(z.f[0]);
        if (k.konto.isEmpty()) stelle(1, QStringLiteral("keine Kontonummer"));
        else if (k.konto.size() > kKontoBreite) zuLang(1, kKontoBreite, int(k.konto.size()));
        if (zeichenZahl(k.zusatz) > kKontoBreite)
            stelle(1, QStringLiteral("Zusatzfunktion höchstens %1 Zeichen erlaubt, %2 Zeichen gelesen").arg(kKontoBreite).arg(zeichenZahl(k.zusatz)));
    }
    return out;
}

// Whether `zeile` holds a NUL or a byte that opens a byte-order mark (EF, FE, FF). Most lines hold neither
// and are passed eight bytes at a time instead of four searches.
bool verdaechtig(QByteArrayView zeile) {
    const auto* p = reinterpret_cast<const uchar*>(zeile.data());
    const qsizetype n = zeile.size();
    const auto faellt = [](uchar b) { return b == 0 || b >= 0xEF; };
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 acht;
        std::memcpy(&acht, p + i, 8);
        constexpr quint64 eins = 0x0101010101010101ULL, hoch = 0x8080808080808080ULL;
        if (((acht & hoch) || ((acht - eins) & ~acht & hoch)) && std::any_of(p + i, p + i + 8, faellt)) return true;
    }
    return std::any_of(p + i, p + n, faellt);
}

// Bytes of line `nr` (the header too) that no text holds, named with their field, counted as felderIn
// counts. A NUL: a file in UTF-16 or UTF-32 was refused before, so it stands in the text, where a field would
// store it cut short or not at all. A byte-order mark: it opens a file, so one inside the file is the start
// of another file put behind the first ("ÿþ" before a customer number in Windows-1252).
QList<ImportStelle> byteStellen(ImportArt art, const QString& datei, int nr, QByteArrayView zeile) {
    QList<ImportStelle> out;
    if (!verdaechtig(zeile)) return out;
    auto stelle = [&](qsizetype pos, const QString& text) {
        const int feld = int(zeile.first(pos).count(';')) + 1;
        const QString name = feld <= feldAnzahl(art) ? QString::fromUtf8(felder(art)[feld - 1].name) : QString();
        out << ImportStelle{datei, nr, feld, name, text};
    };
    if (const qsizetype pos = zeile.indexOf('\0'); pos >= 0) stelle(pos, QStringLiteral("enthält ein NUL-Byte (Zeichen 0)"));
    for (const char* bom : {"\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF"})
        if (const qsizetype pos = zeile.indexOf(QByteArrayView(bom)); pos >= 0) {
            stelle(pos, QStringLiteral("enthält eine Byte-Order-Markierung (Bytes %1) mitten in der Datei: sie ist wohl aus "
                                       "mehreren Dateien zusammengesetzt")
                            .arg(QString::fromLatin1(QByteArray(bom).toHex(' ').toUpper())));
            break;
        }
    return out;
}

// The lines of the file's bytes without their ends (CR LF, LF or CR), in place. They are decoded one at a
// time when they are read: the text of a large file is never held whole (100,000 lines took 22 MB, each
// page of it new memory). CR and LF are never part of a longer UTF-8 sequence.
QList<QByteArrayView> dateiZeilen(QByteArrayView bytes) {
    QList<QByteArrayView> zeilen;
    const char* d = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype anfang = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = d[i];
        if (c != '\n' && c != '\r') continue;
        zeilen << QByteArrayView(d + anfang, i - anfang);
        if (c == '\r' && i + 1 < n && d[i + 1] == '\n') ++i;
        anfang = i + 1;
    }
    zeilen << QByteArrayView(d + anfang, n - anfang);
    if (zeilen.last().isEmpty()) zeilen.removeLast();
    return zeilen;
}

// "Mandant=?" for the current tenant; a tenant that is no number stands for rows without one.
QString mandantBedingung(const TDataModule01& dm, QVariantList& binds) {
    bool ok = false;
    const int m = dm.GlMandant.trimmed().toInt(&ok);
    if (!ok) return QStringLiteral("Mandant IS NULL");
    binds << m;
    return QStringLiteral("Mandant=?");
}

// The table an import kind writes, and how many numbers its lines take at most (a catalogue line
// can bring a class, a device and a finding).
QString zielTabelle(ImportArt art) {
    switch (art) {
    case ImportArt::Kunden: return QStringLiteral("VAKO001");
    case ImportArt::Konten: return QStringLiteral("VAKO022");
    default: return QStringLiteral("VAKO030");
    }
}
int zeilenNummern(ImportArt art, int zeilen) { return art == ImportArt::ObjektBefund ? 3 * zeilen : zeilen; }

// Keys compared without regard to case are folded as the database's upper() folds them ("ß" stays "ß").
// A key in capitals and digits is its own fold: kept, not copied.
QString schluessel(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() >= 0x80 || (c >= u'a' && c <= u'z')) return db::Dialect::gross(s);
    return s;
}
QString titel(const QString& s) { return ersteZeichen(s, kTitelBreite); }

// Writes the lines of one file inside the caller's transaction. A line is written whole or not at all:
// when one of its rows fails, the line leaves nothing behind and the next line follows. New customers
// and accounts go in stacks of lines, in a few statements and one savepoint a stack (a savepoint a line
// costs as much as its insert); a stack with a failing line is undone and written line by line, each in
// a savepoint of its own.
class Einleser {
public:
    Einleser(TDataModule01& dm, ImportArt art, ImportErgebnis& erg) : dm_(dm), c_(dm.db()), art_(art), erg_(erg) {}

    void vorlauf(bool stammLeeren, int zeilen);
    void zeile(const Zeile& z);
    void abschliessen() { stapelSchreiben(); }

private:
    struct Lauf {   // what one line did, applied only once its savepoint is released
        ImportZaehler z;
        QList<std::function<void()>> danach;
    };

    void einzeln(const Zeile& z, bool neueKlasse);
    // The key and row of a customer or account line; the key is "" for a customer without number.
    std::pair<QString, Record> satz(const Zeile& z) const;
    void stapelSchreiben();
    int schreiben(Lauf& lauf, const QString& table, Record rec, int vorhanden, int gruppe);
    // A customer or account line: a new row, or the row of its number overwritten.
    bool stammsatz(Lauf& lauf, const Zeile& z);
    bool objekt(Lauf& lauf, const Zeile& z, bool neueKlasse);
    void fehlschlag(const Zeile& z, const QString& text) { erg_.stellen << ImportStelle{erg_.datei, z.nr, 0, {}, text}; }
    // A line is skipped only when its own values were refused. A failure of the database itself (a full disk,
    // a lost connection) would meet every line after it: the import ends, and nothing of it is kept.
    static void ausfall(const WriteResult& r) {
        if (!r.nurDieserSatz()) throw db::DbError(r.message);
    }
    static void ausfall(const db::DbError& e) {
        if (!wegenDerWerte(e)) throw e;
    }

    TDataModule01& dm_;
    db::Connection& c_;
    ImportArt art_;
    ImportErgebnis& erg_;
    QString fehlerText_;
    // customer number or account -> its place in nummern_, which holds its LfdNr (0: none yet, its line
    // waits in the stack or was refused). A new line's key is looked up once: it takes its place then.
    QHash<QString, int> schluessel_;
    QList<int> nummern_;
    int nummer(const QString& key) const {
        const auto it = schluessel_.constFind(key);
        return it == schluessel_.cend() ? 0 : nummern_[*it];
    }
    // The place of `key`; `neu` when it has just been made.
    int platz(const QString& key, bool& neu) {
        const qsizetype vorher = schluessel_.size();
        int& p = schluessel_[key];
        neu = schluessel_.size() > vorher;
        if (neu) {
            p = int(nummern_.size());
            nummern_ << 0;
        }
        return p;
    }
    void merke(const QString& key, int nr) {
        bool neu = false;
        nummern_[platz(key, neu)] = nr;
    }
    QHash<QString, int> klassen_;                  // class title -> LfdNr
    QHash<QPair<int, QString>, int> geraete_;      // (class row, device title) -> LfdNr
    QString klasse_, geraet_;
    int klasseNr_ = 0;   // running number of the current class row; -1 when it could not be written
    struct Wartend {
        Zeile z;
        int platz;   // of its key in nummern_; -1 for a customer without number
        Record rec;
    };
    static constexpr int kStapel = 500;
    QList<Wartend> stapel_;          // new rows not yet written, in the order of their lines
};

void Einleser::vorlauf(bool stammLeeren, int zeilen) {
    QVariantList binds;
    const QString mandant = mandantBedingung(dm_, binds);
    // Whether a line overwrites or adds is decided on the keys read here (numbers, class titles): their other
    // writers (the account window, the customer save, another import) are kept out until the import commits,
    // so a key saved meanwhile is found here, or saved after the import and finds the imported one.
    lockAlone(c_, art_ == ImportArt::Konten ? locks::kontenrahmen : art_ == ImportArt::Kunden ? locks::kundenNummern : locks::katalog);
    if (art_ == ImportArt::Kunden || art_ == ImportArt::Konten) {
        // imported accounts carry no tenant; a copied chart carries the tenant's number
        const QString feld = art_ == ImportArt::Kunden ? QStringLiteral("KdNr") : QStringLiteral("Konto");
        const db::Rows rows = art_ == ImportArt::Kunden
            ? c_.select(QStringLiteral("SELECT LfdNr, KdNr FROM VAKO001 WHERE ") + mandant + QStringLiteral(" ORDER BY LfdNr"), binds)
            : c_.select(QStringLiteral("SELECT LfdNr, Konto FROM VAKO022 WHERE (") + mandant + QStringLiteral(" OR Mandant IS NULL) ORDER BY LfdNr"), binds);
        schluessel_.reserve(rows.size() + zeilen);   // grown once, not step by step through a large file
        nummern_.reserve(rows.size() + zeilen);
        for (const db::Row& r : rows)
            if (!r.str(feld).isEmpty()) merke(art_ == ImportArt::Kunden ? schluessel(r.str(feld)) : r.str(feld), r.toInt(QStringLiteral("LfdNr")));
        halt("import.schluesselGelesen");
        return;
    }
    if (stammLeeren) {
        // by the catalogue's own rule: record-card entries and documents of a class stay without it, never handed
        // to a class the import writes (a class made again by its title is a new row with a new number)
        for (const db::Row& r : c_.select(QStringLiteral("SELECT LfdNr FROM VAKO030 WHERE ") + mandant + QStringLiteral(" ORDER BY LfdNr"), binds))
            regleVerweise(dm_, QStringLiteral("VAKO030"), r.toInt(QStringLiteral("LfdNr")), katalogFolgen());
        c_.execute(QStringLiteral("DELETE FROM VAKO030 WHERE ") + mandant, binds);
    }
    const db::Rows rows = c_.select(QStringLiteral("SELECT LfdNr, Gruppe, TreeTitle, ObjektBezeichnung FROM VAKO030 WHERE ") + mandant +
                                        QStringLiteral(" AND (Befund IS NULL OR Befund=0) ORDER BY LfdNr"), binds);
    for (const db::Row& r : rows) {
        const int nr = r.toInt(QStringLiteral("LfdNr")), gruppe = r.toInt(QStringLiteral("Gruppe"));
        // a row is found by its whole title: its TreeTitle, or the description whose cut that TreeTitle is
        // (the column holds 32 characters, a title 120)
        const QString baum = r.str(QStringLiteral("TreeTitle")), bez = r.str(QStringLiteral("ObjektBezeichnung"));
        const QString t = schluessel(bez.size() > baum.size() && titel(bez) == baum ? bez : baum);
        if (gruppe == nr || gruppe == 0) {
            if (!klassen_.contains(t)) klassen_.insert(t, nr);
        } else if (!geraete_.contains({gruppe, t})) {
            geraete_.insert({gruppe, t}, nr);
        }
    }
    halt("import.schluesselGelesen");
}

// Inserts the row, or overwrites row `vorhanden`; `gruppe` is the catalogue group handed to the stamp.
// The row's LfdNr, or 0 when the database refused it.
int Einleser::schreiben(Lauf& lauf, const QString& table, Record rec, int vorhanden, int gruppe) {
    const int gruppeVorher = dm_.GlGruppe;
    dm_.GlGruppe = gruppe;
    if (vorhanden > 0) {
        rec.set(QStringLiteral("LfdNr"), vorhanden);
        ++lauf.z.lfdnrd;
    }
    const WriteResult r = postRow(dm_, table, rec, vorhanden > 0 ? PostMode::Edit : PostMode::Insert);
    dm_.GlGruppe = gruppeVorher;
    if (!r.ok()) {
        ausfall(r);
        fehlerText_ = r.message;
        return 0;
    }
    ++lauf.z.lfdnrs;
    return int(r.key);
}

std::pair<QString, Record> Einleser::satz(const Zeile& z) const {
    if (art_ == ImportArt::Konten) {
        const KontoFeld k = kontoAusFeld(z.f[0]);
        return {k.konto, Record{{QStringLiteral("Konto"), k.konto},
                                {QStringLiteral("KontoBez"), kontoBezeichnung(z.s(1))},
                                {QStringLiteral("Bemerkung"), z.s(1)},
                                {QStringLiteral("ZusatzFkt"), k.zusatz},
                                {QStringLiteral("Verwendung"), 0},
                                {QStringLiteral("SammelKZ"), k.sammel ? QStringLiteral("S") : QString()},
                                {QStringLiteral("SammelKonto"), QString()},
                                {QStringLiteral("AutoKonto"), QStringLiteral("0")}}};
    }
    // set one by one: each value is made once and moved in (a list of pairs would copy each)
    const QString kdNr = z.s(0);
    Record rec;
    rec.reserve(24);   // the line's fields and the stamp's
    rec.set(QStringLiteral("KdNr"), kdNr);
    rec.set(QStringLiteral("SuchName"), z.s(1));
    rec.set(QStringLiteral("Name1"), z.s(z.f[2].isEmpty() ? 1 : 2));
    rec.set(QStringLiteral("Name2"), z.s(3));
    rec.set(QStringLiteral("Name3"), QString());
    rec.set(QStringLiteral("Name4"), name4(z));
    rec.set(QStringLiteral("Postfach"), z.s(6));
    rec.set(QStringLiteral("PLZP"), z.s(7));
    rec.set(QStringLiteral("Strasse"), z.s(8));
    rec.set(QStringLiteral("PLZS"), z.s(9));
    rec.set(QStringLiteral("Ort"), z.s(10));
    rec.set(QStringLiteral("Telefon"), z.s(11));
    rec.set(QStringLiteral("LKZ"), QStringLiteral("D"));
    rec.set(QStringLiteral("AdrArt"), QStringLiteral("1100000000"));
    return {kdNr.isEmpty() ? QString() : schluessel(kdNr), std::move(rec)};
}

bool Einleser::stammsatz(Lauf& lauf, const Zeile& z) {
    auto [key, rec] = satz(z);
    const int vorhanden = key.isEmpty() ? 0 : nummer(key);
    const int nr = schreiben(lauf, zielTabelle(art_), rec, vorhanden, 0);
    if (nr > 0 && !key.isEmpty() && vorhanden == 0) lauf.danach << [this, key, nr] { merke(key, nr); };
    return nr > 0;
}

Record katalogZeile(const QString& text, int bild, const QString& klasse, bool befund) {
    return Record{{QStringLiteral("TreeTitle"), titel(text)}, {QStringLiteral("ObjektBezeichnung"), text},
                  {QStringLiteral("TreeImageIndex"), bild},   {QStringLiteral("ObjektKlasse"), klasse},
                  {QStringLiteral("Befund"), befund ? 1 : 0}};
}

bool Einleser::objekt(Lauf& lauf, const Zeile& z, bool neueKlasse) {
    const QString table = zielTabelle(art_);
    if (neueKlasse) {
        const QString key = schluessel(klasse_);
        const int nr = schreiben(lauf, table, katalogZeile(klasse_, 1, klasse_, false), klassen_.value(key), 0);
        if (nr == 0) return false;
        klasseNr_ = nr;
        if (!klassen_.contains(key)) lauf.danach << [this, key, nr] { klassen_.insert(key, nr); };
    }
    if (klasseNr_ < 0) {
        fehlerText_ = QStringLiteral("die Objektklasse >") + klasse_ + QStringLiteral("< wurde nicht geschrieben");
        return false;
    }
    if (!geraet_.isEmpty() && geraet_ != klasse_) {
        const QPair<int, QString> key{klasseNr_, schluessel(geraet_)};
        // a device before the first class is its own group, found like a class
        const int vorhanden = klasseNr_ > 0 ? geraete_.value(key) : klassen_.value(key.second);
        const int nr = schreiben(lauf, table, katalogZeile(geraet_, 2, klasse_, false), vorhanden, klasseNr_);
        if (nr == 0) return false;
        if (vorhanden == 0) {
            if (klasseNr_ > 0) lauf.danach << [this, key, nr] { geraete_.insert(key, nr); };
            else lauf.danach << [this, key, nr] { klassen_.insert(key.second, nr); };
        }
    }
    if (!z.f[2].isEmpty() || !z.f[3].isEmpty()) {
        Record rec = katalogZeile(z.s(2), 3, klasse_, true);
        rec.set(QStringLiteral("Langtext1"), z.s(3));
        if (schreiben(lauf, table, rec, 0, klasseNr_) == 0) return false;
    }
    return true;
}

void Einleser::zeile(const Zeile& z) {
    ++erg_.zaehler.lfdnrl;
    if (ueberspringen(art_, z)) return;
    if (art_ == ImportArt::Kunden || art_ == ImportArt::Konten) {
        auto [key, rec] = satz(z);
        // a row that is there already, or waits in the stack, is overwritten after what comes before it
        bool neu = true;
        const int p = key.isEmpty() ? -1 : platz(key, neu);
        if (neu) {
            stapel_ << Wartend{z, p, std::move(rec)};
            if (stapel_.size() >= kStapel) stapelSchreiben();
            return;
        }
        stapelSchreiben();
        einzeln(z, false);
        return;
    }
    bool neueKlasse = false;
    if (art_ == ImportArt::ObjektBefund) {
        if (!z.f[0].isEmpty()) {
            klasse_ = z.s(0);
            geraet_.clear();
            neueKlasse = true;
        }
        if (!z.f[1].isEmpty()) geraet_ = z.s(1);
    }
    einzeln(z, neueKlasse);
}

void Einleser::stapelSchreiben() {
    if (stapel_.isEmpty()) return;
    QList<Record> recs;
    recs.reserve(stapel_.size());
    for (Wartend& w : stapel_) recs << std::move(w.rec);   // a failed stack is built anew from its lines
    bool ok = false;
    const int gruppeVorher = dm_.GlGruppe;
    {
        db::Transaction t(c_, db::Nesting::Whole);
        const WriteResult r = postRows(dm_, zielTabelle(art_), recs, [this](qsizetype) { dm_.GlGruppe = 0; });
        dm_.GlGruppe = gruppeVorher;
        if (r.ok()) {
            try {
                t.commit();
                ok = true;
            } catch (const db::DbError& e) {   // a write inside failed and was passed over: the stack goes whole
                ausfall(e);
            }
        } else {
            ausfall(r);
        }
    }
    const QList<Wartend> stapel = std::exchange(stapel_, {});
    if (!ok) {
        // the failing line is found by writing each one alone, as the file has them
        for (const Wartend& w : stapel) einzeln(w.z, false);
        return;
    }
    erg_.zaehler.lfdnrs += int(recs.size());
    for (qsizetype i = 0; i < stapel.size(); ++i)
        if (stapel[i].platz >= 0) nummern_[stapel[i].platz] = recs[i].value(QStringLiteral("LfdNr")).toInt();
}

void Einleser::einzeln(const Zeile& z, bool neueKlasse) {
    Lauf lauf;
    bool ok = false;
    {
        // the line's savepoint, its only one: a line is written whole or not at all, so the writes inside
        // it set none of their own (a round trip each)
        db::Transaction t(c_, db::Nesting::Whole);
        switch (art_) {
        case ImportArt::Kunden:
        case ImportArt::Konten: ok = stammsatz(lauf, z); break;
        default: ok = objekt(lauf, z, neueKlasse); break;
        }
        if (ok) {
            try {
                t.commit();
            } catch (const db::DbError& e) {   // a write inside failed and was passed over: the line goes whole
                ausfall(e);
                ok = false;
                fehlerText_ = core::datenbankFehler(e);
            }
        }
    }
    if (!ok) {
        ++erg_.zaehler.lfdnrF;
        fehlschlag(z, QStringLiteral("Schreibfehler: ") + fehlerText_);
        if (neueKlasse) klasseNr_ = -1;   // its rows went with the savepoint
        return;
    }
    erg_.zaehler.lfdnrs += lauf.z.lfdnrs;
    erg_.zaehler.lfdnrd += lauf.z.lfdnrd;
    for (const auto& f : lauf.danach) f();
}

} // namespace

QString ImportStelle::beschreibung() const {
    QString s = datei + QStringLiteral(", Zeile ") + QString::number(zeile);
    if (feld > 0) s += QStringLiteral(", Feld ") + QString::number(feld) + (feldName.isEmpty() ? QString() : QStringLiteral(" (") + feldName + QLatin1Char(')'));
    return s + QStringLiteral(": ") + text;
}

QString ImportErgebnis::meldung() const {
    switch (status) {
    case Status::Beendet: return QStringLiteral("Ende der Verarbeitung!");
    case Status::KeineArt: return QStringLiteral("Kein Daten-Bestand gewählt - es wurde nichts eingelesen");
    case Status::DateiFehlt: return QStringLiteral("Die Datei konnte nicht gelesen werden");
    case Status::Datenbank: return QStringLiteral("Datenbank-Datei gewählt - es wurde nichts eingelesen");
    case Status::Kodierung: return QStringLiteral("Kodierung der Datei nicht lesbar - es wurde nichts eingelesen");
    case Status::Ungueltig: return QStringLiteral("Fehlerhafte Datei - es wurde nichts übernommen");
    case Status::Abgebrochen: return QStringLiteral("Datenimport abgebrochen - es wurde nichts übernommen");
    case Status::Fehlgeschlagen: return QStringLiteral("Datenimport fehlgeschlagen - es wurde nichts übernommen");
    case Status::Geaendert: return QStringLiteral("Datei während des Einlesens verändert - es wurde nichts übernommen");
    }
    return {};
}

QStringList csvFelder(QStringView text, int anzahl) {
    const Zeile z(0, text.toString(), anzahl);
    QStringList out;
    out.reserve(anzahl);
    for (int i = 0; i < anzahl; ++i) out << z.s(i);
    return out;
}

KontoFeld kontoAusFeld(QStringView feld) {
    KontoFeld k;
    for (QChar ch : feld) {
        if (ch.isSpace() || ch.category() == QChar::Other_Control) continue;
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) k.konto += ch;
        else if (ch == QLatin1Char('S')) k.sammel = true;
        else k.zusatz += ch;
    }
    if (!k.konto.isEmpty() && k.konto.size() < 4) k.konto = k.konto.rightJustified(4, QLatin1Char('0'));
    return k;
}

QString kontoBezeichnung(const QString& name) {
    return zeichenZahl(name) <= 100 ? name : ersteZeichen(name, 90) + QStringLiteral("...");
}

ImportErgebnis Import_CSV_File(TDataModule01& dm, const QString& dateiname, ImportArt art, bool stammLeeren,
                               const ImportFortschritt& fortschritt) {
    ImportErgebnis erg;
    erg.datei = QFileInfo(dateiname).fileName();
    if (art == ImportArt::Keine) {
        erg.status = ImportErgebnis::Status::KeineArt;
        return erg;
    }
    QFile file;
    if (!platform::oeffneGewaehlteDatei(dateiname, file, &erg.fehler)) {
        erg.status = erg.fehler.isEmpty() ? ImportErgebnis::Status::DateiFehlt : ImportErgebnis::Status::Datenbank;
        return erg;
    }
    // a file another program still writes grows while it is read: compared again before the commit
    const platform::DateiStand geoeffnet = platform::dateiStand(file);
    const QByteArray bytes = file.readAll();
    halt("import.dateiGelesen");
    // one rule for every file a user brings, decided before anything is written: a byte-order mark, else
    // UTF-8 unless Windows-1252 is certain by German letters; a file in doubt is refused naming its line
    const platform::TextKodierung k = platform::textKodierung(bytes);
    using Kodierung = platform::TextKodierung::Art;
    // a file in UTF-16 would read as lines of NULs and letters: refused whole, before anything is written
    if (k.art == Kodierung::Fremd) {
        erg.status = ImportErgebnis::Status::Kodierung;
        erg.fehler = QStringLiteral("Die Datei ") + core::anzeigePfad(erg.datei) + QStringLiteral(" ist in der Kodierung ") + k.name +
                     QStringLiteral(" gespeichert.\r\nGelesen werden UTF-8 und Windows-1252 (ANSI): bitte die Datei in einer "
                                    "dieser Kodierungen speichern.");
        return erg;
    }
    QByteArrayView inhalt = QByteArrayView(bytes).sliced(k.bom);
    // older Windows programs end a file with a DOS end-of-file mark: no character of the last line
    while (inhalt.endsWith('\x1A')) inhalt.chop(1);
    const QList<QByteArrayView> text = dateiZeilen(inhalt);
    // bytes no text holds are named as what they are before the encoding is judged: a mark inside the file
    // would read as a line in another encoding
    for (qsizetype i = 0; i < text.size(); ++i) erg.stellen << byteStellen(art, erg.datei, int(i) + 1, text[i]);
    if (!erg.stellen.isEmpty()) {
        erg.status = ImportErgebnis::Status::Ungueltig;
        return erg;
    }
    erg.zeichensatz = k.name;
    // a file with both encodings would be stored garbled either way, one that reads well in both perhaps
    // so: refused, naming the line
    if (k.art == Kodierung::Gemischt) {
        erg.status = ImportErgebnis::Status::Kodierung;
        erg.fehler = QStringLiteral("Die Datei ist in UTF-8 gespeichert, Zeile %1 aber nicht: sie ist in Windows-1252 (ANSI) geschrieben")
                         .arg(k.zeile) +
                     (k.zeichen ? QStringLiteral(" (in UTF-8 gelesen ergäbe sie ") + platform::zeichenText(k.zeichen) +
                                      QStringLiteral(", in Windows-1252 „") + platform::alsCp1252(k.zeichen) + QStringLiteral("“)")
                                : QString()) +
                     QStringLiteral(".\r\nBitte die Datei %1 ganz in einer der beiden Kodierungen speichern.").arg(core::anzeigePfad(erg.datei));
        return erg;
    }
    if (k.art == Kodierung::Zweifel) {
        erg.status = ImportErgebnis::Status::Kodierung;
        erg.fehler = platform::kodierungsFehler(k);
        return erg;
    }
    const bool utf8 = k.art == Kodierung::Utf8;
    // the first line is the header; a line is read when it is checked and again when it is written, not
    // kept for the whole file (a large file would hold millions of fields)
    auto zeile = [&](qsizetype i) {
        return Zeile(int(i) + 1, utf8 ? QString::fromUtf8(text[i]) : platform::fromCp1252(text[i]), feldAnzahl(art));
    };
    const int anzahl = int(std::max<qsizetype>(text.size() - 1, 0));
    for (qsizetype i = 1; i < text.size(); ++i)
        if (QList<ImportStelle> p = pruefen(art, erg.datei, zeile(i)); !p.isEmpty()) erg.stellen << p;
    if (!erg.stellen.isEmpty()) {
        erg.status = ImportErgebnis::Status::Ungueltig;
        return erg;
    }

    try {
        // The numbers of the rows ahead are kept in a short transaction of their own, so that other
        // workstations go on numbering while the import's long transaction runs.
        const NumberBlock nummern(dm.db(), series::lfdNr, zeilenNummern(art, anzahl), {},
                                  db::Resolver(dm.db()).table(zielTabelle(art)));
        db::Transaction t(dm.db());
        Einleser e(dm, art, erg);
        e.vorlauf(stammLeeren && art == ImportArt::ObjektBefund, anzahl);
        for (int i = 0; i < anzahl; ++i) {
            if (fortschritt && !fortschritt(erg.zaehler, i, anzahl)) {
                erg.status = ImportErgebnis::Status::Abgebrochen;
                return erg;   // the transaction rolls back
            }
            e.zeile(zeile(i + 1));
        }
        e.abschliessen();
        // written only when what was read is the whole file: one still being written would leave the
        // rows of its later lines out, and its last line perhaps cut short
        if (const platform::DateiStand jetzt = platform::dateiStand(file);
            geoeffnet.groesse >= 0 && (jetzt != geoeffnet || bytes.size() != geoeffnet.groesse)) {
            erg.status = ImportErgebnis::Status::Geaendert;
            erg.fehler = QStringLiteral("Die Datei %1 wurde verändert, während sie eingelesen wurde (beim Öffnen %2 Bytes, jetzt %3 Bytes): "
                                        "sie wird wohl noch geschrieben, und übernommen wäre nur, was bis dahin in ihr stand, die "
                                        "letzte Zeile vielleicht nur zum Teil.\r\nBitte die Datei erst einlesen, wenn das Programm, "
                                        "das sie schreibt, fertig ist.")
                             .arg(core::anzeigePfad(erg.datei))
                             .arg(geoeffnet.groesse)
                             .arg(jetzt.groesse);
            return erg;   // the transaction rolls back
        }
        t.commit();
    } catch (const db::DbError& ex) {
        erg.status = ImportErgebnis::Status::Fehlgeschlagen;
        erg.fehler = core::datenbankFehler(ex);
        return erg;
    }
    if (erg.zaehler.lfdnrs > 0) dm.GlModify = true;
    return erg;
}

void zeigeImportErgebnis(const ImportErgebnis& erg) {
    auto liste = [&] {
        QStringList zeilen;
        for (int i = 0; i < erg.stellen.size() && i < kAngezeigteStellen; ++i) zeilen << erg.stellen[i].beschreibung();
        if (erg.stellen.size() > kAngezeigteStellen)
            zeilen << QStringLiteral("... und %1 weitere").arg(erg.stellen.size() - kAngezeigteStellen);
        return zeilen.join(QStringLiteral("\r\n"));
    };
    using S = ImportErgebnis::Status;
    switch (erg.status) {
    case S::Beendet:
        if (!erg.stellen.isEmpty())
            MessageService::warning(QStringLiteral("HINWEIS:\r\n\r\nFolgende Zeilen konnten nicht geschrieben werden:\r\n") + liste());
        return;
    case S::KeineArt:
        MessageService::warning(QStringLiteral("HINWEIS:\r\n\r\nEs wurde kein zu importierender Daten-Bestand gewählt.\r\n"
                                               "Es wurden keine Daten eingelesen."));
        return;
    case S::DateiFehlt:
        MessageService::error(QStringLiteral("FEHLER\r\n\r\nDie angegebene Datei ") + core::anzeigePfad(erg.datei) + QStringLiteral(" existiert nicht!"));
        return;
    case S::Datenbank:
        MessageService::error(QStringLiteral("FEHLER:\r\n\r\n") + erg.fehler);
        return;
    case S::Kodierung:
        MessageService::error(QStringLiteral("FEHLER:\r\n\r\n") + erg.fehler + QStringLiteral("\r\nEs wurden keine Daten übernommen."));
        return;
    case S::Ungueltig:
        MessageService::error(QStringLiteral("FEHLER:\r\n\r\nDie Datei ") + core::anzeigePfad(erg.datei) +
                              QStringLiteral(" enthält fehlerhafte Zeilen.\r\nEs wurden keine Daten übernommen.\r\n\r\n") + liste());
        return;
    case S::Abgebrochen:
        MessageService::information(QStringLiteral("HINWEIS:\r\n\r\nDer Datenimport wurde abgebrochen.\r\nEs wurden keine Daten übernommen."));
        return;
    case S::Geaendert:
        MessageService::error(QStringLiteral("FEHLER:\r\n\r\n") + erg.fehler + QStringLiteral("\r\nEs wurden keine Daten übernommen."));
        return;
    case S::Fehlgeschlagen:
        MessageService::error(QStringLiteral("FEHLER:\r\n\r\nDer Datenimport ist fehlgeschlagen, es wurden keine Daten übernommen.\r\n\r\n") + erg.fehler);
        return;
    }
}

} // namespace core
