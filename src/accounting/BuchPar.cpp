/*
 * Reads, checks and stores the bookkeeping settings, which table VAKO057 keeps as name and text
 * pairs in groups. gruppe() fetches a group in LfdNr order and lookup() takes the first entry of a
 * name, ignoring case; the typed parameter objects are built from these two, while mahnstufen()
 * reads three groups in one query under the same rule. StandardKonten wraps the account group and
 * maps tax codes to setting names. The check functions return a WriteResult with the message and
 * the field to focus. speichern() does not call them, so a caller has to check first.
 */
#include "accounting/BuchPar.h"
#include "db/Dialect.h"
#include "core/TableDataset.h"

#include "accounting/KontenVw.h"
#include "core/DataModule.h"
#include "core/Einstellungen.h"
#include "db/Conditions.h"
#include "db/Connection.h"

#include <QRegularExpression>

namespace accounting {

using platform::Decimal;

// Stands for no particular workstation: gruppe() then drops its workstation filter, and drucker()
// falls back to it when the data module has no number.
const QString kAlleArbeitsplaetze = QStringLiteral("00");
const QString kEingabefehler = QStringLiteral("Eingabefehler:\r\n");
const QString kReText1Standard = QStringLiteral("Wir erlauben uns wie folgt zu berechnen: ");
const QString kMaFussStandard = QStringLiteral(
    "Bitte überweisen Sie den offenen Betrag bis spätestens zum <D> (Eingangsfrist) auf das unten angegebene Konto. ");

namespace par {
const QString RePar = QStringLiteral("RePar");
const QString AngPar = QStringLiteral("AngPar");
const QString KtoPar = QStringLiteral("KtoPar");
const QString DruReOrg = QStringLiteral("DruReOrg");
const QString DruReKop = QStringLiteral("DruReKop");
const QString DruAngebot = QStringLiteral("DruAngebot");

// Builds the group name of a level, 2 giving "MahnPar2". The level is not checked here.
QString mahnPar(int stufe) { return QStringLiteral("MahnPar") + QString::number(stufe); }

const QStringList& reNamen() {
    static const QStringList n{"ReAnzKop", "ReVorschau", "ReAbrEnde", "ReMinSu", "ReZahBed", "ReZahFrist", "ReText1", "ReText2"};
    return n;
}
const QStringList& angNamen() {
    static const QStringList n{"AngText1", "AngText2"};
    return n;
}
// Same names in the same order as kMahnNamen further down; a new setting has to be entered in
// both.
const QStringList& mahnNamen() {
    static const QStringList n{"MaBez", "MaText", "MaFuss", "MaAbst", "MaFrist", "MaGebuehr", "MaZins"};
    return n;
}
// The position of a name counts: kontoFeldText() finds the label at the same index. A new account
// therefore goes into both lists at the same place. The order also decides in which order faults
// are reported.
const QStringList& kontoNamen() {
    static const QStringList n{
        "KontoFord",        "KontoVerb",         "KontoErloes",      "KontoVorg0",       "KontoVorg7",
        "KontoVorg19",      "KontoErloesMind19", "KontoUSt7",        "KontoUSt19",       "KontoVSt7",
        "KontoVSt19",       "KontoErhSkonti00",  "KontoErhSkonti7",  "KontoErhSkonti19", "KontoGewSkonti0",
        "KontoGewSkonti7",  "KontoGewSkonti19",  "KontoVorg5",       "KontoVorg16",      "KontoErloesMind16",
        "KontoUSt5",        "KontoUSt16",        "KontoVSt5",        "KontoVSt16",       "KontoErhSkonti5",
        "KontoErhSkonti16", "KontoGewSkonti5",   "KontoGewSkonti16"};
    return n;
}
// "KontoUSt7" stands at index 7 and so gets the eighth label, "Umsatzsteuer  7% MWSt:". An unknown
// name comes back as it is. The search is case-sensitive, unlike lookup().
QString kontoFeldText(const QString& name) {
    static const QStringList texte{
        "Forderungen:",          "Verbindlichkeiten:",       "Erlöskonto:",              "Erlöse MWSt-frei:",
        "Erlöse  7% MWSt:",      "Erlöse 19% MWSt:",         "Erlösminderung 19% MWSt:", "Umsatzsteuer  7% MWSt:",
        "Umsatzsteuer 19% MWSt:", "Vorsteuer   7% MWSt:",    "Vorsteuer 19% MWSt:",      "erh.Skonti MWSt-frei:",
        "erh.Skonti  7% MWSt:",  "erh.Skonti 19% MWSt:",     "gew.Skonti  MWSt-frei:",   "gew.Skonti   7% MWSt:",
        "gew.Skonti 19% MWSt:",  "Erlöse  5% MWSt:",         "Erlöse 16% MWSt:",         "Erlösminderung 16% MWSt:",
        "Umsatzsteuer  5% MWSt:", "Umsatzsteuer 16% MWSt:",  "Vorsteuer   5% MWSt:",     "Vorsteuer 16% MWSt:",
        "erh.Skonti  5% MWSt:",  "erh.Skonti 16% MWSt:",     "gew.Skonti   5% MWSt:",    "gew.Skonti 16% MWSt:"};
    const qsizetype i = kontoNamen().indexOf(name);
    return i >= 0 ? texte.value(i) : name;
}
// The kinds of account a setting accepts, compared later with KtoArt from the chart of accounts.
// The reductions and discounts have to be tested before the last line, which would otherwise
// accept only kind 4 for them; "KontoErloes" itself does reach that line.
QList<int> kontoArten(const QString& name) {
    if (name == QLatin1String("KontoFord") || name.startsWith(QLatin1String("KontoVSt"))) return {1};
    if (name == QLatin1String("KontoVerb") || name.startsWith(QLatin1String("KontoUSt"))) return {2};
    if (name.startsWith(QLatin1String("KontoErloesMind")) || name.contains(QLatin1String("Skonti"))) return {3, 4};
    return {4};
}
const QStringList& druckerNamen() {
    static const QStringList n{"DruckerName", "Einzug", "EinzugName", "Duplex", "Orientation"};
    return n;
}
} // namespace par

namespace {

// The first match wins, so the order of the list decides when a name is stored twice. A missing
// name and one stored with an empty text look the same to the caller.
QString lookup(const QList<std::pair<QString, QString>>& werte, const QString& name) {
    for (const auto& [n, v] : werte)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

// the same for a name the code spells out, without making a QString of it
QString lookup(const QList<std::pair<QString, QString>>& werte, const char* name) {
    const QLatin1StringView n1(name);
    for (const auto& [n, v] : werte)
        if (n.compare(n1, Qt::CaseInsensitive) == 0) return v;
    return {};
}

// An empty, non-numeric or too large text gives nullopt, which lets the caller tell "not set" from
// a real 0.
std::optional<int> ganzzahl(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Empty or unreadable text becomes 0.00, so a caller that must notice bad input has to test it
// with istZahl() first.
Decimal betragOderNull(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return Decimal(0, 2);
    // plain digits with at most two after a comma, as the settings are kept: read as parseGerman reads them
    const qsizetype komma = t.indexOf(QLatin1Char(','));
    // For "12,5" there are two digits before the comma and one after it, so m becomes 125 and the
    // result is Decimal(125, 1). At most 14 digits get in, which fits 64 bits easily. "12," is
    // turned away here because nothing follows the comma.
    const qsizetype ganz = komma < 0 ? t.size() : komma, nachkomma = komma < 0 ? 0 : t.size() - komma - 1;
    if (ganz >= 1 && ganz <= 12 && nachkomma <= 2 && (komma < 0 || nachkomma > 0)) {
        std::int64_t m = 0;
        bool ziffern = true;
        for (qsizetype i = 0; i < t.size() && ziffern; ++i) {
            if (i == komma) continue;
            const char16_t z = t[i].unicode();
            // Any other character, such as a sign or a second comma, ends the loop. m then holds
            // nonsense but is not used, as the text goes on to parseGerman().
            ziffern = z >= u'0' && z <= u'9';
            m = m * 10 + (z - u'0');
        }
        if (ziffern) return Decimal(m, int(nachkomma));
    }
    return Decimal::parseGerman(t).value_or(Decimal(0, 2));
}

// An empty field passes, since these settings may be left blank. The pattern looks at the form
// only: an optional sign and digits.
bool istGanzzahl(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^[+-]?\\d+$"));
    return text.trimmed().isEmpty() || re.match(text.trimmed()).hasMatch();
}

// Accepts whatever parseGerman() can read, plus an empty field.
bool istZahl(const QString& text) { return text.trimmed().isEmpty() || Decimal::parseGerman(text.trimmed()).has_value(); }

} // namespace

// Trimmed, so an account field holding only blanks counts as not filled in wherever the checks ask
// for isEmpty().
QString StandardKonten::wert(const QString& name) const { return lookup(werte, name).trimmed(); }

// The slot order is tax-free, 19, 7, 16 and 5 percent, and ustName() follows it: slot 2 gives
// "KontoVorg7" here and "KontoUSt7" there. A slot outside 0 to 4 gives an empty name.
QString StandardKonten::erloesName(int slot) {
    static const char* const n[] = {"KontoVorg0", "KontoVorg19", "KontoVorg7", "KontoVorg16", "KontoVorg5"};
    return slot >= 0 && slot <= 4 ? QString::fromLatin1(n[slot]) : QString();
}

// Slot 0 is tax-free and has no tax account. Its empty entry only keeps the indexes equal to those
// of erloesName().
QString StandardKonten::ustName(int slot) {
    static const char* const n[] = {"", "KontoUSt19", "KontoUSt7", "KontoUSt16", "KontoUSt5"};
    return slot >= 1 && slot <= 4 ? QString::fromLatin1(n[slot]) : QString();
}

// The flag chooses between KontoUSt and KontoVSt, the code the rate: 2 with false gives
// "KontoVSt7". Codes not listed, 0 among them, end at 19 percent, so a caller has to sort out
// tax-free items beforehand.
QString StandardKonten::steuerName(int stKz, bool forderung) {
    const QString art = forderung ? QStringLiteral("KontoUSt") : QStringLiteral("KontoVSt");
    switch (stKz) {
    case 2: return art + QStringLiteral("7");
    case 3: return art + QStringLiteral("16");
    case 4: return art + QStringLiteral("5");
    default: return art + QStringLiteral("19");
    }
}

// Unlike steuerName(), code 0 has an account of its own. The two names are spelled differently,
// "KontoGewSkonti0" but "KontoErhSkonti00", and must match kontoNamen() exactly.
QString StandardKonten::skontoName(int stKz, bool forderung) {
    const QString art = forderung ? QStringLiteral("KontoGewSkonti") : QStringLiteral("KontoErhSkonti");
    switch (stKz) {
    case 0: return art + (forderung ? QStringLiteral("0") : QStringLiteral("00"));
    case 2: return art + QStringLiteral("7");
    case 3: return art + QStringLiteral("16");
    case 4: return art + QStringLiteral("5");
    default: return art + QStringLiteral("19");
    }
}

// The reverse of wert(): the settings that point to an account, possibly several. Without the
// early return an empty number would match each setting that is not filled in.
QStringList StandardKonten::namenVon(const QString& konto) const {
    QStringList out;
    const QString k = konto.trimmed();
    if (k.isEmpty()) return out;
    for (const QString& n : par::kontoNamen())
        if (wert(n).compare(k, Qt::CaseInsensitive) == 0) out << n;
    return out;
}

// Turns a form label into wording for a sentence. Runs of blanks shrink to one and the closing
// colon goes: "KontoErhSkonti7" becomes "erh.Skonti 7% MWSt".
QString kontoFeld(const QString& name) {
    QString t = par::kontoFeldText(name).simplified();
    if (t.endsWith(QLatin1Char(':'))) t.chop(1);
    return t;
}

QString kontoFehltText(const QString& name) {
    return QStringLiteral("Parameter Buchungs-Konten:\r\n\r\nDas Konto \"%1\" ist in den Buchhaltungs-Parametern, "
                          "Seite \"Verwendete Konten\", nicht angegeben!\r\nBitte tragen Sie es dort ein.")
        .arg(kontoFeld(name));
}

// Meant to be added to the end of another message, hence the leading line breaks. With nothing
// missing it is empty, so it can be appended without a test.
QString kontenFehlenZeilen(const StandardKonten& k, const QStringList& namen) {
    QStringList felder;
    for (const QString& n : namen)
        if (k.wert(n).isEmpty()) felder << kontoFeld(n);
    if (felder.isEmpty()) return {};
    return QStringLiteral("\r\n\r\nEs fehlen unter \"Buchhaltungs-Parameter\", Seite \"Verwendete Konten\":\r\n") +
           felder.join(QStringLiteral("\r\n"));
}

// Tells the user which settings led to an account number. Empty when no setting uses it, so this
// too can be appended as it is.
QString kontoHerkunft(const StandardKonten& k, const QString& konto) {
    QStringList felder;
    for (const QString& n : k.namenVon(konto)) felder << QLatin1Char('"') + kontoFeld(n) + QLatin1Char('"');
    if (felder.isEmpty()) return {};
    return QStringLiteral("\r\n(Buchhaltungs-Parameter, Seite \"Verwendete Konten\": %1)").arg(felder.join(QStringLiteral(", ")));
}

// Checks the two accounts every invoice needs, plus those of the slots in use: {2} adds
// "KontoVorg7" and "KontoUSt7". Looping over the slots rather than over verwendet keeps the order
// fixed, names a repeated slot once and ignores unknown ones. The result holds form labels, not
// setting names.
QStringList StandardKonten::fehlendFuerRechnung(const QList<int>& verwendet) const {
    QStringList namen{QStringLiteral("KontoFord"), QStringLiteral("KontoErloes")};
    for (int slot = 0; slot <= 4; ++slot) {
        if (!verwendet.contains(slot)) continue;
        namen << erloesName(slot);
        if (slot > 0) namen << ustName(slot);
    }
    QStringList fehlend;
    for (const QString& n : namen)
        if (wert(n).isEmpty()) fehlend << par::kontoFeldText(n);
    return fehlend;
}

// Only a reference is kept, so the data module must outlive this object.
BuchParameter::BuchParameter(core::TDataModule01& dm) : dm_(dm) {}

QList<std::pair<QString, QString>> BuchParameter::gruppe(const QString& group, const QString& wsnr) const {
    db::Connection& c = dm_.db();
    db::Conditions w(c.dialect());
    w.equalsCI(QStringLiteral("SA_1"), group);
    // With an empty number or "00" the entries of different workstations come back mixed, and
    // lookup() then takes the one with the lowest LfdNr.
    if (!wsnr.trimmed().isEmpty() && wsnr.trimmed() != kAlleArbeitsplaetze) w.equalsCI(QStringLiteral("WSNr"), wsnr.trimmed());
    QList<std::pair<QString, QString>> out;
    for (const db::Row& r : c.select(QStringLiteral("SELECT SA_2, Einstellung FROM VAKO057") + w.where() +
                                         QStringLiteral(" ORDER BY LfdNr"),
                                     w.binds()))
        out.append({r.str(QStringLiteral("SA_2")).trimmed(), r.str(QStringLiteral("Einstellung"))});
    return out;
}

// The default also replaces a setting that is stored but empty, because lookup() does not tell the
// two apart.
QString BuchParameter::wert(const QString& group, const QString& name, const QString& standard, const QString& wsnr) const {
    const QString v = lookup(gruppe(group, wsnr), name);
    return v.isEmpty() ? standard : v;
}

// One query serves all eight values. They are passed by position, so their order must follow
// ReParameter.
ReParameter BuchParameter::rechnung() const {
    const auto g = gruppe(par::RePar);
    return {lookup(g, "ReAnzKop"), lookup(g, "ReVorschau"), lookup(g, "ReAbrEnde"), lookup(g, "ReMinSu"),
            lookup(g, "ReZahBed"), lookup(g, "ReZahFrist"), lookup(g, "ReText1"),   lookup(g, "ReText2")};
}

AngParameter BuchParameter::angebot() const {
    const auto g = gruppe(par::AngPar);
    return {lookup(g, "AngText1"), lookup(g, "AngText2")};
}

namespace {
// A level's settings, in the order mahnstufeAus reads them.
constexpr std::array<const char*, 7> kMahnNamen{"MaBez", "MaText", "MaFuss", "MaAbst", "MaFrist", "MaGebuehr", "MaZins"};

// `wert(i)`: the setting kMahnNamen[i], "" when not stored
template <typename Wert>
MahnStufe stufeAusWerten(int stufe, Wert&& wert) {
    // The numbers are positions in kMahnNamen, so changing the order there means changing it here.
    // Days stay unset when they are missing or unreadable, whereas fee and interest become 0.00.
    MahnStufe m;
    m.stufe = stufe;
    m.MaBez = wert(0);
    m.MaText = wert(1);
    m.MaFuss = wert(2);
    m.MaAbst = ganzzahl(wert(3));
    m.MaFrist = ganzzahl(wert(4));
    m.MaGebuehr = betragOderNull(wert(5));
    m.MaZins = betragOderNull(wert(6));
    return m;
}

MahnStufe mahnstufeAus(int stufe, const QList<std::pair<QString, QString>>& g) {
    return stufeAusWerten(stufe, [&g](std::size_t i) { return lookup(g, kMahnNamen[i]); });
}

// A plain ASCII text with the white space around it cut off; nullopt for anything else.
std::optional<QLatin1StringView> asciiGetrimmt(std::optional<QByteArrayView> b) {
    // Without a value or with a byte outside ASCII the caller must compare by QString instead,
    // since a UTF-8 sequence read as Latin-1 would give wrong letters. The view returned points
    // into the caller's bytes and is valid only as long as they are.
    if (!b) return std::nullopt;
    qsizetype a = 0, e = b->size();
    for (qsizetype i = 0; i < e; ++i)
        if (uchar((*b)[i]) >= 0x80) return std::nullopt;
    const auto leer = [](char z) { return z == ' ' || (z >= '\t' && z <= '\r'); };
    while (a < e && leer((*b)[a])) ++a;
    while (e > a && leer((*b)[e - 1])) --e;
    return QLatin1StringView(b->data() + a, e - a);
}
} // namespace

// Runs a query of its own per level; mahnstufen() is the cheaper way when the levels are needed
// together.
MahnStufe BuchParameter::mahnstufe(int stufe) const { return mahnstufeAus(stufe, gruppe(par::mahnPar(stufe))); }

// The index of the result is the level: 1 to 3 are filled and entry 0 stays as constructed. A
// level without stored settings still gets its number, with its other fields built from empty
// texts.
std::array<MahnStufe, 4> BuchParameter::mahnstufen() const {
    db::Connection& c = dm_.db();
    static const QStringList gruppen{par::mahnPar(1), par::mahnPar(2), par::mahnPar(3)};
    // A Latin-1 copy of the group names, so that each row can be compared with them without
    // converting them again.
    static const std::array<QByteArray, 3> gruppenLatin1{gruppen[0].toLatin1(), gruppen[1].toLatin1(), gruppen[2].toLatin1()};
    // every letter of a run reads the levels: the statement is built once per engine
    struct Anweisung {
        QString sql;
        QVariantList binds;
    };
    // The statement depends on the engine because Conditions builds its text from the dialect.
    // Statement and bind values are kept together since they have to match.
    static const auto bauen = [](db::Engine e) {
        const db::Dialect d(e);
        db::Conditions w(d);
        w.inCI(QStringLiteral("SA_1"), gruppen);
        return Anweisung{QStringLiteral("SELECT SA_1, SA_2, Einstellung FROM VAKO057") + w.where() + QStringLiteral(" ORDER BY LfdNr"), w.binds()};
    };
    static const std::array<Anweisung, 2> anweisungen{bauen(db::Engine::SQLite), bauen(db::Engine::PostgreSQL)};
    // Both variants exist after the first call; an engine other than SQLite uses the second one.
    const Anweisung& a = anweisungen[c.dialect().engine() == db::Engine::SQLite ? 0 : 1];
    // per level the first value stored under each name, as lookup() finds it; group and name compared as the
    // engine holds them where they are plain ASCII
    std::array<std::array<std::optional<QString>, kMahnNamen.size()>, 4> werte;
    // Compares a column with a name without building a QString where the bytes allow it. A null or
    // non-ASCII setting name takes the slower way through r.str(), which must reach the same
    // answer. Only the setting name is trimmed, as in gruppe().
    const auto gleich = [](const db::Row& r, int spalte, bool trimmen, QLatin1StringView name) {
        const auto b = r.utf8(spalte);
        if (const auto t = trimmen ? asciiGetrimmt(b) : (b ? std::optional<QLatin1StringView>(QLatin1StringView(*b)) : std::nullopt))
            return t->compare(name, Qt::CaseInsensitive) == 0;
        const QString s = trimmen ? r.str(spalte).trimmed() : r.str(spalte);
        return s.compare(name, Qt::CaseInsensitive) == 0;
    };
    for (const db::Row& r : c.select(a.sql, a.binds)) {
        // Looks for the level whose group the row belongs to. If none of the three fits, s ends at
        // 4 and the row is skipped.
        std::size_t s = 1;
        while (s <= 3 && !gleich(r, 0, false, QLatin1StringView(gruppenLatin1[s - 1]))) ++s;
        if (s > 3) continue;
        for (std::size_t n = 0; n < kMahnNamen.size(); ++n)
            if (gleich(r, 1, true, QLatin1StringView(kMahnNamen[n]))) {
                // Rows arrive in LfdNr order, so a value already present came first and stays,
                // even if it is an empty text. Names that are not in kMahnNamen fall through the
                // loop without effect.
                if (!werte[s][n]) werte[s][n] = r.str(2);
                break;
            }
    }
    std::array<MahnStufe, 4> out;
    // A setting that was not found becomes an empty text, just as lookup() would return it, so
    // both ways of reading yield the same level.
    for (std::size_t s = 1; s <= 3; ++s) out[s] = stufeAusWerten(int(s), [&w = werte[s]](std::size_t i) { return w[i].value_or(QString()); });
    return out;
}

StandardKonten BuchParameter::konten() const { return StandardKonten{gruppe(par::KtoPar)}; }

// Printers are assigned per workstation, so the number of the current one is used, trimmed, and
// "00" when it is blank.
core::Druckerzuordnung BuchParameter::drucker(const QString& group) const {
    const QString ws = dm_.GlWSNr.trimmed().isEmpty() ? kAlleArbeitsplaetze : dm_.GlWSNr.trimmed();
    return core::Lies_Druckerzuordnung(dm_, ws, group);
}

// Writes the values in one transaction. The first write that fails leaves the function before
// commit(), and a DbError is turned into a failed result instead of reaching the caller.
core::WriteResult BuchParameter::speichern(const QString& group, const QList<std::pair<QString, QString>>& werte,
                                           const QString& wsnr) {
    db::Connection& c = dm_.db();
    try {
        db::Transaction tx(c);
        for (const auto& [name, wert] : werte)
            if (!core::SQL_WritePar057(dm_, wsnr, group, name, wert)) return core::WriteResult::failed(QString());
        tx.commit();
        return core::WriteResult::saved();
    } catch (const db::DbError& e) {
        return core::WriteResult::failed(e);
    }
}

core::WriteResult pruefeMahnstufe(const QString& maAbst, const QString& maFrist, const QString& maGebuehr,
                                  const QString& maZins) {
    QStringList zeilen;
    QString fokus;
    // Each failed check adds its line, so the user sees them together. The focus is overwritten
    // each time and ends on the last field that failed.
    auto pruefe = [&](bool ok, const char* text, const char* feld) {
        if (ok) return;
        zeilen << QString::fromUtf8(text);
        fokus = QString::fromLatin1(feld);
    };
    pruefe(istGanzzahl(maAbst), "Die Angabe der Zahlungsfrist muß ganzzahlig nummerisch sein!", "MaAbst");
    pruefe(istGanzzahl(maFrist), "Die Angabe für die Mahn-Frist muß ganzzahlig nummerisch sein!", "MaFrist");
    pruefe(istZahl(maGebuehr), "Die Angabe für die Mahn-Gebühr muß nummerisch sein!", "MaGebuehr");
    pruefe(istZahl(maZins), "Die Angabe für die Verzugszinsen muß nummerisch sein!", "MaZins");
    if (zeilen.isEmpty()) return core::WriteResult::saved();
    return core::WriteResult::refused(kEingabefehler + zeilen.join(QStringLiteral("\r\n")), fokus);
}

// Case and surrounding blanks do not matter, but unlike the reminder settings an empty field is
// refused.
core::WriteResult pruefeRechnung(const QString& reVorschau) {
    const QString v = reVorschau.trimmed().toLower();
    if (v == QStringLiteral("ja") || v == QStringLiteral("nein")) return core::WriteResult::saved();
    return core::WriteResult::refused(kEingabefehler +
                                          QStringLiteral("Als Angabe zur Rechnungsvorschau ist nur \"ja\" oder \"nein\" zugelassen!"),
                                      QStringLiteral("ReVorschau"));
}

// Fetches the kind of each account in use with a single query. Numbers missing from the chart of
// accounts are missing from the result too, which is how kontoMaengel() recognises them.
QHash<QString, int> kontoArtenImKontenrahmen(core::TDataModule01& dm, const StandardKonten& k) {
    QVariantList nummern;
    // Several settings may share an account, so each number is asked for once. Upper case is
    // applied here and to the keys below, because kontoMaengel() searches with the upper-case
    // number.
    for (const QString& n : par::kontoNamen())
        if (const QString v = db::Dialect::gross(k.wert(n)); !v.isEmpty() && !nummern.contains(v)) nummern << v;
    QHash<QString, int> arten;
    // Nothing is filled in, so there is nothing to ask the database and no IN condition with an
    // empty list is built.
    if (nummern.isEmpty()) return arten;
    db::Connection& c = dm.db();
    db::Conditions w(c.dialect());
    w.in(QStringLiteral("Konto"), nummern);
    for (const db::Row& r : c.select(QStringLiteral("SELECT Konto, KtoArt FROM VAKO022") + w.where(), w.binds()))
        arten.insert(core::ohneRandGross(r.str(QStringLiteral("Konto"))), r.toInt(QStringLiteral("KtoArt")));
    return arten;
}

namespace {
// "Erlöse  7% MWSt:" as a message names it: "Erlöse 7% MWSt".
QString feldName(const QString& name) { return kontoFeld(name); }

// Two kinds occur only as the pair 3 and 4 from kontoArten(), which is why the wording can be
// fixed. If another pair is added there, this text has to change as well.
QString artenText(const QList<int>& arten) {
    if (arten.size() == 2) return QStringLiteral("ein Aufwands- oder Ertrags-Konto");
    return QStringLiteral("ein ") + kontoArtName(arten.value(0));
}
} // namespace

// Reports at most one fault per setting, testing in turn whether the number is well formed, exists
// and has the right kind, as each test makes sense only after the one before. Empty settings are
// passed over; whether one is mandatory is decided in pruefeKonten().
QList<KontoMangel> kontoMaengel(const StandardKonten& k, const QHash<QString, int>& kontenrahmen) {
    QList<KontoMangel> out;
    for (const QString& n : par::kontoNamen()) {
        const QString konto = db::Dialect::gross(k.wert(n));
        if (konto.isEmpty()) continue;
        const QString feld = QStringLiteral("Feld \"%1\": ").arg(feldName(n));
        if (!istKontonummer(konto)) {
            out.append({n, nurZiffernText(feldName(n), konto)});
            continue;
        }
        const auto art = kontenrahmen.constFind(konto);
        if (art == kontenrahmen.cend()) {
            out.append({n, feld + QStringLiteral("das Konto %1 ist im Kontenrahmen nicht angelegt.").arg(konto)});
            continue;
        }
        const QList<int> erwartet = par::kontoArten(n);
        if (erwartet.contains(*art)) continue;
        // A kind without a name is reported as having none. "KontoFord", which expects kind 1, is
        // refused for an account of kind 4, and the message names both kinds.
        const QString ist = kontoArtName(*art).isEmpty() ? QStringLiteral("hat keine Kontoart")
                                                         : QStringLiteral("ist ein ") + kontoArtName(*art);
        out.append({n, feld + QStringLiteral("das Konto %1 %2, erwartet wird %3.").arg(konto, ist, artenText(erwartet))});
    }
    return out;
}

// Without a chart of accounts, that is with a null pointer, only the mandatory fields are checked
// for gaps.
core::WriteResult pruefeKonten(const StandardKonten& k, const QHash<QString, int>* kontenrahmen) {
    static const std::pair<const char*, const char*> pflicht[] = {
        {"KontoFord", "Das Forderungskonto! ist anzugeben!"},
        {"KontoErloes", "Das Erlöskonto ist anzugeben!"},
        {"KontoVorg0", "Das Vorgangskonto MWSt-Frei ist anzugeben!"},
        {"KontoVorg7", "Das Vorgangskonto 7% MWSt ist anzugeben!"},
        {"KontoVorg19", "Das Vorgangskonto 19% MWSt ist anzugeben!"},
        {"KontoErloesMind19", "Das Konto Erlösminderung 19% MWSt ist anzugeben!"},
        {"KontoUSt7", "Das Umsatzsteuerkonto 7% USt ist anzugeben!"},
        {"KontoUSt19", "Das Umsatzsteuerkonto 19% USt ist anzugeben!"}};
    // a new user fills the page once: every gap and fault at one go, not one message per field
    QStringList zeilen;
    QString fokus;
    for (const auto& [name, text] : pflicht) {
        const QString n = QString::fromLatin1(name);
        if (!k.wert(n).isEmpty()) continue;
        zeilen << QString::fromUtf8(text) + QStringLiteral(" (Feld \"%1\")").arg(feldName(n));
        // The first problem keeps the focus. Gaps are collected before faults, so a missing
        // mandatory account comes ahead of a wrong one.
        if (fokus.isEmpty()) fokus = n;
    }
    if (kontenrahmen)
        for (const KontoMangel& m : kontoMaengel(k, *kontenrahmen)) {
            zeilen << m.zeile;
            if (fokus.isEmpty()) fokus = m.name;
        }
    if (zeilen.isEmpty()) return core::WriteResult::saved();
    return core::WriteResult::refused(kEingabefehler + zeilen.join(QStringLiteral("\r\n")), fokus);
}

// Anything other than "ja" turns into "ja", an empty or unknown text included, so the result is
// always one of the two words pruefeRechnung() accepts.
QString vorschauUmschalten(const QString& wert) {
    return wert.trimmed().compare(QStringLiteral("ja"), Qt::CaseInsensitive) == 0 ? QStringLiteral("nein") : QStringLiteral("ja");
}

} // namespace accounting
