/*
 * Checks a typed name and password against the staff table VAKO005 or the service log-in, fills
 * the user fields of the data module and changes the password of the logged-in user. Anmelden
 * clears those fields, waits out the throttle, verifies the password and hands over to
 * afterAcceptance, which still refuses a user without rights. The built-in service password
 * depends on a closing record in VAKO057, written once an administrator with rights exists.
 * SchreibKennung and LiesKennung find their row through GlLfdNr005, so a log-in must have set it
 * before.
 */
#include "core/VakoZugang.h"

#include "core/APZTabelle.h"
#include "core/DataModule.h"
#include "core/Funktions_Zugriff.h"
#include "core/ITB_Func.h"
#include "core/MenShared.h"
#include "core/Record.h"
#include "core/RunningNumbers.h"
#include "core/WriteResult.h"
#include "core/ZDM01.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "platform/MessageService.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QEventLoop>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <mutex>
#include <sodium.h>

namespace core {

using platform::MessageService;

const QString kKennwortInkorrekt = QStringLiteral("Kennwort - HINWEIS:\r\n\r\nDas eingegebene Kennwort ist inkorrekt!");
const QString kKontoGesperrt = QStringLiteral(
    "HINWEIS:\r\n\r\nIhr Benutzer-Konto ist derzeit gesperrt!\r\nBitte wenden Sie sich bei Bedarf an Ihren Systemverwalter.");
const QString kGastZugriff = QStringLiteral(
    "Zugriffs - HINWEIS:\r\n\r\nSie haben für die Funktionen nur Gast-Zugriffsrechte.\r\nBitte setzen Sie sich bei Bedarf "
    "mit ihrem Systemverwalter in Verbindung!");
const QString kZugriffslisteFehler = QStringLiteral(
    "Zugriffs - HINWEIS <027>:\r\n\r\nDie Abfrage Zugriffsrechte auf Mandantenebene ergab einen Fehler.\r\nBitte setzen "
    "Sie sich bei Bedarf mit ihrem Systemverwalter in Verbindung!");

const char* const kServiceKennwortSection = "Anwendung";
const char* const kServiceKennwortKey = "ServiceKennwort";
// Compared exactly, with regard to case: another spelling goes straight to the staff search in
// Anmelden.
const QString kServiceName = QStringLiteral("qor");
namespace {
const QString kServiceBootstrapPassword = QStringLiteral("vemdalu");
}

const QString kKennwortAendFehler = QStringLiteral("FEHLER <Qry005_71>\r\n\r\nDas Kennwort kann nicht geändert werden");
const QString kKennwortFalsch =
    QStringLiteral("Kennwort-Fehler:\r\n\r\nDas eingegebene Kennwort ist falsch\r\nBitte wiederholen Sie Ihre Eingaben.");
const QString kKennwortWiederholung = QStringLiteral(
    "Kennwort-Fehler:\r\n\r\nDie Kennwort-Wiederholung entspricht nicht der ersten Eingabe.\r\nBitte wiederholen Sie Ihre "
    "Eingaben.");
const QString kKennwortLeer = QStringLiteral(
    "Kennwort-Fehler:\r\n\r\nEs ist kein geändertes Kennwort eingegeben.\r\nBitte wiederholen Sie Ihre Eingaben.");
const QString kKennwortGespeichert =
    QStringLiteral("Kennwort-Hinweis:\r\n\r\nDas neue Kennwort wurde wunschgemäß gespeichert.");
const QString kKennwortUnsicher = QStringLiteral("unsicheres Kennwort");

QString personalNrFehler(const QString& name) {
    return QStringLiteral("FEHLER bei Personal-Nummer:\r\n\r\nDie bei Benutzer >") + name +
           QStringLiteral("< eingetragene Personalnummer ist inkorrekt!") + QStringLiteral("\r\n") +
           QStringLiteral("Bitte lassen sie die Angabe im Personalbüro richtigstellen!");
}

// ---- digests ----------------------------------------------------------------------------------

namespace {
// sodium_init returns 0 the first time, 1 when already initialised and -1 on failure. The static
// keeps the first answer, so a failure holds until the program ends.
bool sodiumReady() {
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// Accepts hex digits of either case; verifyPassword raises the stored text to upper case before
// comparing, since MD5 returns upper case.
bool isMd5Digest(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    return re.match(s).hasMatch();
}

// Matches the common prefix of the argon2 variants, whereas serviceAccepted insists on argon2id
// for the configured digest.
bool isArgon2(const QString& s) { return s.startsWith(QLatin1String("$argon2")); }
} // namespace

QString MD5(const QString& u_pwd) {
    QByteArray ascii;
    // Walks code points, not UTF-16 units, so a character outside the basic plane gives one '?'
    // rather than two. "Müll" is hashed as "M?ll".
    for (const char32_t c : u_pwd.toUcs4()) ascii += c < 0x80 ? char(c) : '?';
    return QString::fromLatin1(QCryptographicHash::hash(ascii, QCryptographicHash::Md5).toHex().toUpper());
}

// Returns an empty string on failure, which callers must test before storing it. The salt is
// random, so two digests of one password differ and can be compared only through verifyPassword.
QString Kennwort_Digest(const QString& pwd) {
    if (!sodiumReady()) return {};
    const QByteArray p = pwd.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Fails, for example, when the memory the limit asks for cannot be had. On success out holds a
    // zero-terminated ASCII string with salt and parameters inside.
    if (crypto_pwhash_str(out, p.constData(), quint64(p.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

// The form of the stored text picks the branch and the first match decides: argon2 prefix, then 32
// hex digits, then clear text. There is no fallback from one branch to the next.
PasswordMatch verifyPassword(const QString& typed, const QString& stored) {
    if (isArgon2(stored)) {
        if (!sodiumReady()) return PasswordMatch::No;
        const QByteArray s = stored.toLatin1(), p = typed.toUtf8();
        // crypto_pwhash_STRBYTES counts the terminating zero, so a valid string has at most one
        // character less. Longer text is refused before libsodium reads it.
        if (s.size() >= crypto_pwhash_STRBYTES) return PasswordMatch::No;
        if (crypto_pwhash_str_verify(s.constData(), p.constData(), quint64(p.size())) != 0) return PasswordMatch::No;
        // Zero means the stored parameters equal today's limits. Raising the limits in
        // Kennwort_Digest therefore needs the same change here, or fresh digests would be reported
        // as outdated at each log-in.
        return crypto_pwhash_str_needs_rehash(s.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                              crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0
                   ? PasswordMatch::Yes
                   : PasswordMatch::YesReplace;
    }
    // A match in this old form or in clear text gives YesReplace, so the next accepted log-in
    // converts the row.
    if (isMd5Digest(stored))
        return MD5(typed) == stored.toUpper() ? PasswordMatch::YesReplace : PasswordMatch::No;
    return typed == stored ? PasswordMatch::YesReplace : PasswordMatch::No;
}

// ---- throttle ---------------------------------------------------------------------------------

LoginThrottle::LoginThrottle(Sleep sleep) : sleep_(std::move(sleep)) {}

LoginThrottle& LoginThrottle::shared() {
    static LoginThrottle t;
    return t;
}

// A name without failures gives 0. Three failures give 3 * 500 = 1500 ms, ten reach the limit of
// 5000 ms.
int LoginThrottle::delayMs(const QString& name) const { return std::min(failures_.value(name.toUpper()) * 500, 5000); }

// Runs before the password is looked at, so a right password after earlier failures waits as well.
void LoginThrottle::wait(const QString& name) const {
    const int ms = delayMs(name);
    if (ms <= 0) return;
    if (sleep_) {
        sleep_(ms);
    } else if (QCoreApplication::instance()) {
        // windows keep painting while the answer waits; typing and clicks wait too
        QEventLoop loop;
        // The timer must be set before exec, which does not return until quit is called.
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
        // Without an application object there are no windows to repaint, so the thread simply
        // sleeps.
        QThread::msleep(ulong(ms));
    }
}

// operator[] creates a missing entry with 0. Counting stops at 10 because 10 * 500 ms already is
// the longest delay.
void LoginThrottle::failed(const QString& name) {
    int& n = failures_[name.toUpper()];
    if (n < 10) ++n;
}

void LoginThrottle::succeeded(const QString& name) { failures_.remove(name.toUpper()); }

// An empty function brings back the built-in waiting of wait().
void LoginThrottle::setSleep(Sleep sleep) { sleep_ = std::move(sleep); }

// ---- log-in -----------------------------------------------------------------------------------

namespace {
// The data modules whose service session was opened before the closing (the program has one data module;
// other workstations of a run and the tests more). Kept here rather than in the data module itself, whose
// fields every window sees.
std::mutex bootstrapMutex;
// Takes no lock itself, so callers must hold bootstrapMutex. The key is the address: an entry left
// behind would pass to a later data module created at the same place.
QSet<const TDataModule01*>& bootstrapSitzungen() {
    static auto* s = new QSet<const TDataModule01*>;   // never destroyed: a data module may end after it
    return *s;
}
} // namespace

void dienstSitzungMerken(const TDataModule01& dm, bool bootstrap) {
    const std::lock_guard<std::mutex> l(bootstrapMutex);
    if (bootstrap) bootstrapSitzungen().insert(&dm);
    else bootstrapSitzungen().remove(&dm);
}

bool dienstSitzungBootstrap(const TDataModule01& dm) {
    const std::lock_guard<std::mutex> l(bootstrapMutex);
    return bootstrapSitzungen().contains(&dm);
}

namespace {

// Runs before each log-in check, so a refused attempt ends with access level 0 and without the
// service marks of the previous user.
void clearUser(TDataModule01& dm) {
    dm.GlBenutzer.clear();
    dm.GlNKz.clear();
    dm.GlBenutzerName.clear();
    dm.GlZugriff = 0;
    dm.GlServiceLogin = false;
    dienstSitzungMerken(dm, false);
}

// The service user has no staff row, hence the fixed values and running number 0. The bootstrap
// mark is set or removed here in step with GlServiceLogin.
void setServiceUser(TDataModule01& dm, bool bootstrap) {
    dm.GlServiceLogin = true;
    dienstSitzungMerken(dm, bootstrap);
    dm.GlZugriff = 99;
    dm.GlNKz = QStringLiteral("000");
    dm.GlLfdNr005 = 0;
    dm.GlPersNr = QStringLiteral("000");
    dm.GlBenutzer = QStringLiteral("admin");
    dm.GlBenutzerName = QStringLiteral("System, Administrator");
    // 26 characters: a leading '1' and 25 zeros.
    dm.GlMenu = QStringLiteral("1") + QString(25, QLatin1Char('0'));
}

enum class Dienst { Nein, Bootstrap, Konfiguriert };

// Nein is not yet a refusal, because Anmelden then tries the staff rows. The order inside the
// first condition matters: serviceBootstrapOpen queries the database and may write the closing, so
// it is asked only when the text matches.
Dienst serviceAccepted(TDataModule01& dm, const QString& password) {
    if (password == kServiceBootstrapPassword && serviceBootstrapOpen(dm)) return Dienst::Bootstrap;
    const QString digest = GetIniItem(dm.paths.sIniFileName, QLatin1String(kServiceKennwortSection),
                                      QLatin1String(kServiceKennwortKey))
                               .trimmed();
    // A configured value in another form, such as clear text or MD5, is never compared and counts
    // as Nein, as does a blank one.
    return digest.startsWith(QLatin1String("$argon2id$")) && verifyPassword(password, digest) != PasswordMatch::No
               ? Dienst::Konfiguriert
               : Dienst::Nein;
}

void setStaffUser(TDataModule01& dm, const db::Row& r) {
    const QString name = r.str(QStringLiteral("TreeTitle"));
    const int lfdNr = r.toInt(QStringLiteral("LfdNr"));
    bool ok = false;
    // Leading zeros are lost: "0042" gives GlNKz "42". Text that is not a number brings a warning,
    // and the running number takes its place; the log-in goes on.
    const int nkz = r.str(QStringLiteral("PersonalNr")).trimmed().toInt(&ok);
    if (!ok) MessageService::warning(personalNrFehler(name));
    dm.GlNKz = QString::number(ok ? nkz : lfdNr);
    dm.GlLfdNr005 = lfdNr;
    dm.GlPersNr = r.str(QStringLiteral("PersonalNr"));
    dm.GlBenutzer = name;
    dm.GlBenutzerName = r.str(QStringLiteral("Name1")) + QStringLiteral(", ") + r.str(QStringLiteral("Name2"));
    dm.glFunktion = r.toInt(QStringLiteral("Funktion"));
    const QString menu = r.str(QStringLiteral("Menu"));
    // Guarantees at least 25 characters. A shorter stored text is replaced as a whole by zeros,
    // not padded; a longer one is kept.
    dm.GlMenu = menu.size() >= 25 ? menu : QString(25, QLatin1Char('0'));
}

// The rows a typed log-in name reaches, first the one the log-in takes; the name check of a save asks the same.
QString anmeldeTreffer(db::Connection& c) {
    // Needs two binds in this order: tenant, then name. The sorting makes LIMIT 1 in findUser take
    // the lowest running number when several rows match.
    return QStringLiteral(" FROM VAKO005 WHERE Mandant=? AND ") + c.dialect().equalsCI(QStringLiteral("TreeTitle")) +
           QStringLiteral(" ORDER BY LfdNr");
}

std::optional<db::Row> findUser(TDataModule01& dm, const QString& name) {
    db::Connection& c = dm.db();
    return c.first(QStringLiteral("SELECT LfdNr, TreeTitle, Kennwort, Zugriff, PersonalNr, Name1, Name2, Funktion, Menu, "
                                  "Status, TaetigAb, TaetigBis") +
                       anmeldeTreffer(c) + QStringLiteral(" LIMIT 1"),
                   {mandantNr(dm), name});
}

// Schreib_md5pwd: the stored password becomes an argon2id digest, unless it was changed meanwhile.
void Schreib_md5pwd(TDataModule01& dm, int lfdNr, const QString& password, const QString& gelesen) {
    const QString digest = Kennwort_Digest(password);
    if (digest.isEmpty()) return;   // keep the old form; the next log-in tries again
    // The last condition compares with the text read at log-in. If another session has stored a
    // new password since, no row is hit and that password stays.
    dm.db().execute(QStringLiteral("UPDATE VAKO005 SET Kennwort=? WHERE Mandant=? AND LfdNr=? AND Kennwort=?"),
                    {digest, mandantNr(dm), lfdNr, gelesen});
}

// An empty name, an unknown name and a wrong password show the same text; focusName is true for
// the first two.
LoginOutcome refused(bool focusName) {
    MessageService::error(kKennwortInkorrekt);
    return {LoginOutcome::Status::WrongPassword, focusName};
}

// Steps after an accepted password: data drive, log-in row, client access list, any right at all.
LoginOutcome afterAcceptance(TDataModule01& dm, const QDate& today) {
    Konfig_PFade(dm);
    APZTabelle(dm, 1, kApzLogin);
    // A failed access list only warns; whether the user gets in is decided by the rights check
    // that follows.
    if (dm.GlMandSys > 0 && !dm.GlServiceLogin && !A_Zugriffsliste_001(dm))
        MessageService::warning(kZugriffslisteFehler);
    if (!Funktions_Zugriff(dm, QString(), true, today)) {
        dm.GlZugriff = 0;
        // nobody stays logged in: the row written above must not look like a crashed run later
        APZTabelle(dm, 0, kApzLogin);
        return {LoginOutcome::Status::NoRights, false};
    }
    return {LoginOutcome::Status::Accepted, false};
}
} // namespace

// The status decides first, whatever the dates say. A missing or invalid date leaves its side
// open. With TaetigAb 1 March and TaetigBis 31 March, 28 February and 1 April are locked, both end
// days are not.
bool kontoGesperrt(const db::Row& r, const QDate& today) {
    if (r.str(QStringLiteral("Status")).trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0) return true;
    const QDate bis = r.date(QStringLiteral("TaetigBis")), ab = r.date(QStringLiteral("TaetigAb"));
    return (bis.isValid() && today > bis) || (ab.isValid() && today < ab);
}

QString dienstAnmeldungGeschlossen(const TDataModule01& dm) {
    // the business window has no command for it: a double click on the user's name changes the user
    const QString weg = isBusinessDatabase(dm.DBName)
                            ? QStringLiteral("Doppelklick auf den Benutzernamen rechts oben im Hauptmenü")
                            : QStringLiteral("im Hauptmenü \"Benutzer\" -> \"Benutzer-Anmeldung\"");
    return QStringLiteral("HINWEIS:\r\n\r\nDer erste Administrator mit Berechtigungen ist gespeichert.\r\n"
                          "Die Service-Anmeldung ist ab jetzt geschlossen; melden Sie sich künftig mit diesem Benutzer an:\r\n") +
           weg + QLatin1Char('.');
}

namespace {
// The closing is written once, as a parameter row of every workstation, and read from then on: lowering,
// locking or deleting that administrator, or taking his rights, must not open it again.
const QString kDienstGruppe = QStringLiteral("Anmeldung");
// Part of the stored key together with kDienstGruppe: with either text changed, a closing already
// recorded would no longer be found.
const QString kDienstGeschlossen = QStringLiteral("DienstGeschlossen");

// matched as the parameter store matches its keys: without regard to case
bool geschlossenVermerkt(db::Connection& c) {
    db::Conditions w(c.dialect());
    w.equalsCI(QStringLiteral("SA_1"), kDienstGruppe).equalsCI(QStringLiteral("SA_2"), kDienstGeschlossen);
    // Does not filter by workstation, and one row or several count alike.
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO057") + w.where(), w.binds()).toInt() > 0;
}

// Looks across all tenants and ignores the status, so a locked administrator still counts. Level 9
// without a row in VAKO028 does not.
bool adminMitRechten(db::Connection& c) {
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO005 p WHERE p.Zugriff >= 8 AND EXISTS "
                                   "(SELECT 1 FROM VAKO028 r WHERE r.LfdNr_VAKO005 = p.LfdNr)"))
               .toInt() > 0;
}
} // namespace

// Looks for the record first, so repeated calls add no second row. The commit is left to the
// caller.
bool dienstAnmeldungSchliessen(TDataModule01& dm) {
    db::Connection& c = dm.db();
    if (geschlossenVermerkt(c)) return true;
    if (!adminMitRechten(c)) return false;
    // ErstKenn takes the current GlNKz: "000" in a service session, but empty when the row is
    // written during a log-in, because clearUser has already run.
    Record rec{{QStringLiteral("WSNr"), QStringLiteral("00")},
               {QStringLiteral("SA_1"), kDienstGruppe},
               {QStringLiteral("SA_2"), kDienstGeschlossen},
               {QStringLiteral("Einstellung"), QStringLiteral("1")},
               {QStringLiteral("ErstDat"), QDateTime::currentDateTime()},
               {QStringLiteral("ErstKenn"), dm.GlNKz}};
    insertWithNextLfdNr(c, QStringLiteral("VAKO057"), rec);
    return true;
}

// Unlike serviceBootstrapOpen it does not look for an administrator: while his rights exist but
// the closing is not recorded, the answer is still true.
bool dienstBootstrapOffenJetzt(const TDataModule01& dm) {
    try {
        // the closing as recorded: it commits with the first administrator's rights, so the save that makes
        // him finishes with the session that began it
        return !geschlossenVermerkt(dm.db());
    } catch (const db::DbError&) {
        return false;
    }
}

// Open only when neither the record nor an administrator with rights is found. It can write and
// opens its own transaction, so it is more than a query.
bool serviceBootstrapOpen(TDataModule01& dm) {
    try {
        db::Connection& c = dm.db();
        if (geschlossenVermerkt(c)) return false;
        if (!adminMitRechten(c)) return true;
    } catch (const db::DbError&) {
        return false;   // unknown state: keep the built-in password closed
    }
    // a database whose administrator was saved before the closing was written down: it is written now
    try {
        // A failed write is swallowed on purpose: the answer stays false because the administrator
        // exists, and the next call tries to record it again.
        db::Transaction tx(dm.db());
        dienstAnmeldungSchliessen(dm);
        tx.commit();
    } catch (const db::DbError&) {
    }
    return false;
}

// The user fields are filled before the lock and rights checks, so callers must go by the returned
// status and not by GlBenutzer. Refusals after the password check set GlZugriff back to 0.
LoginOutcome Anmelden(TDataModule01& dm, const QString& name, const QString& password, LoginThrottle& throttle,
                      const QDate& today) {
    clearUser(dm);
    // Returns before the throttle and the database are touched, so an empty name is not counted as
    // a failure.
    if (name.isEmpty()) return refused(true);
    throttle.wait(name);
    try {
        // A service name with a password that does not fit is not refused here. It falls through
        // to the staff search, where a user of that name may log in and a miss is counted.
        if (const Dienst d = name == kServiceName ? serviceAccepted(dm, password) : Dienst::Nein; d != Dienst::Nein) {
            // The count is cleared once the password is right, even if the rights check refuses
            // afterwards.
            throttle.succeeded(name);
            // a session opened before the closing ends with it, whichever password opened it
            setServiceUser(dm, d == Dienst::Bootstrap || serviceBootstrapOpen(dm));
            return afterAcceptance(dm, today);
        }
        const std::optional<db::Row> row = findUser(dm, name);
        if (!row) {
            // Unknown names are counted too, so repeating one slows the answer just as a wrong
            // password does.
            throttle.failed(name);
            return refused(true);
        }
        const PasswordMatch match = verifyPassword(password, row->str(QStringLiteral("Kennwort")));
        if (match == PasswordMatch::No) {
            throttle.failed(name);
            return refused(false);
        }
        throttle.succeeded(name);
        dm.GlZugriff = row->toInt(QStringLiteral("Zugriff"));
        // Comes before the lock check, so a warning about the personnel number can appear ahead of
        // the message that the account is locked.
        setStaffUser(dm, *row);
        if (kontoGesperrt(*row, today)) {
            MessageService::error(kKontoGesperrt);
            dm.GlZugriff = 0;
            return {LoginOutcome::Status::Locked, false};
        }
        // Level 0 is no refusal by itself; afterAcceptance decides whether there is any right.
        if (dm.GlZugriff == 0) MessageService::warning(kGastZugriff);
        const LoginOutcome o = afterAcceptance(dm, today);
        // only an accepted log-in rewrites his row
        if (o.accepted() && match == PasswordMatch::YesReplace)
            Schreib_md5pwd(dm, row->toInt(QStringLiteral("LfdNr")), password, row->str(QStringLiteral("Kennwort")));
        return o;
    } catch (const db::DbError& e) {
        // A database error is not counted by the throttle as a wrong password.
        MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + core::datenbankFehler(e));
        dm.GlZugriff = 0;
        return {LoginOutcome::Status::Failed, false};
    }
}

const QString kAnmeldeNameVergeben = QStringLiteral(
    "Eingabe-Fehler:\r\n\r\nDer Anmeldename >%1< ist bereits an den Benutzer >%2< vergeben.\r\n"
    "Bitte wählen Sie einen anderen Suchnamen.");

WriteResult anmeldeNameFrei(TDataModule01& dm, int lfdNr005) {
    db::Connection& c = dm.db();
    // Without such a row there is no name that could clash, so the answer is the same as for a
    // free name.
    const auto ich = c.first(QStringLiteral("SELECT TreeTitle FROM VAKO005 WHERE LfdNr=?"), {lfdNr005});
    if (!ich) return WriteResult::saved(lfdNr005);
    const QString name = ich->str(QStringLiteral("TreeTitle"));
    // Uses the same search as findUser, so this check and the log-in cannot disagree about which
    // rows a name reaches. The user's own row is among the hits and is skipped.
    for (const db::Row& r : c.select(QStringLiteral("SELECT LfdNr, SuchName") + anmeldeTreffer(c), {mandantNr(dm), name})) {
        if (r.toInt(QStringLiteral("LfdNr")) == lfdNr005) continue;
        QString wer = r.str(QStringLiteral("SuchName")).trimmed();
        if (wer.isEmpty()) wer = r.str(QStringLiteral("LfdNr"));
        // The two-argument arg replaces both places in one pass, so a "%2" inside the name is left
        // as it is.
        return WriteResult::refused(kAnmeldeNameVergeben.arg(name.trimmed(), wer), QStringLiteral("SuchName"));
    }
    return WriteResult::saved(lfdNr005);
}

// Database errors go to the caller; a tenant without users gives an empty list.
QStringList SQL_Benutzer(TDataModule01& dm) {
    QStringList out;
    for (const db::Row& r : dm.db().select(
             QStringLiteral("SELECT SuchName FROM VAKO005 WHERE Mandant=? ORDER BY SuchName"), {mandantNr(dm)}))
        out << r.str(QStringLiteral("SuchName"));
    return out;
}

// Outside dial-up mode nothing happens and GlAbbruch keeps its value.
void LoginAbbruch(TDataModule01& dm) {
    if (!dm.GlVPN) return;
    VPN_Trennen(dm, false);
    dm.GlAbbruch = true;
}

// ---- password change --------------------------------------------------------------------------

namespace {
// With sperren the dialect's locking clause is added, which holds the row only inside an open
// transaction, as in SchreibKennung.
std::optional<db::Row> ownRow(TDataModule01& dm, bool sperren = false) {
    db::Connection& c = dm.db();
    return c.first(QStringLiteral("SELECT LfdNr, TreeTitle, SuchName, Name1, Name2, Kennwort, Status, TaetigAb, TaetigBis FROM VAKO005 "
                                  "WHERE Mandant=? AND LfdNr=?") +
                       (sperren ? c.dialect().forUpdate() : QString()),
                   {mandantNr(dm), dm.GlLfdNr005});
}
} // namespace

// When no row is found, found stays false and both texts stay empty. suchName is read from
// TreeTitle, the column the log-in matches.
Kennung LiesKennung(TDataModule01& dm) {
    Kennung k;
    if (const auto r = ownRow(dm)) {
        k.found = true;
        k.bName = r->str(QStringLiteral("Name1")) + QStringLiteral(", ") + r->str(QStringLiteral("Name2"));
        k.suchName = r->str(QStringLiteral("TreeTitle"));
    }
    return k;
}

// A missing row, a wrong password and a database error all give false. An old stored form still
// counts as right and is not rewritten here.
bool altesKennwortOk(TDataModule01& dm, const QString& alt) {
    try {
        const auto r = ownRow(dm);
        return r && verifyPassword(alt, r->str(QStringLiteral("Kennwort"))) != PasswordMatch::No;
    } catch (const db::DbError&) {
        return false;
    }
}

// A hint only: SchreibKennung does not consult it. Six characters give the text, seven give none.
QString kennwortHinweis(const QString& neu) { return neu.size() > 6 ? QString() : kKennwortUnsicher; }

// The first failing check decides the answer: account, old password, repetition, empty text.
// Returns before tx.commit() leave the transaction uncommitted.
KennwortAendResult SchreibKennung(TDataModule01& dm, const QString& alt, const QString& neu, const QString& wh, const QDate& heute) {
    using S = KennwortAendResult::Status;
    try {
        db::Transaction tx(dm.db());
        // his account as stored now, held until the new password is in: locked since his log-in, he changes nothing
        const auto r = ownRow(dm, true);
        if (!r) return {S::Failed, kKennwortAendFehler};
        if (kontoGesperrt(*r, heute)) return {S::Refused, kKontoGesperrt};
        if (verifyPassword(alt, r->str(QStringLiteral("Kennwort"))) == PasswordMatch::No) return {S::WrongOld, kKennwortFalsch};
        // Comes before the test for empty text: an empty new password with a filled repetition
        // reports the repetition, while two empty fields report the missing password.
        if (neu != wh) return {S::Refused, kKennwortWiederholung};
        if (neu.isEmpty()) return {S::Refused, kKennwortLeer};
        const QString digest = Kennwort_Digest(neu);
        if (digest.isEmpty()) return {S::Failed, kKennwortAendFehler};
        const int n = dm.db().execute(QStringLiteral("UPDATE VAKO005 SET Kennwort=? WHERE Mandant=? AND LfdNr=?"),
                                      {digest, mandantNr(dm), dm.GlLfdNr005});
        // Exactly one row must be hit; otherwise the function leaves without a commit and reports
        // the failure.
        if (n != 1) return {S::Failed, kKennwortAendFehler};
        tx.commit();
        return {S::Saved, kKennwortGespeichert};
    } catch (const db::DbError&) {
        return {S::Failed, kKennwortAendFehler};
    }
}

} // namespace core
