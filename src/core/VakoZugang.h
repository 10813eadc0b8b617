#pragma once
#include <QDate>
#include <QHash>
#include <QString>
#include <functional>

#include "core/WriteResult.h"

namespace db { class Row; }

namespace core {

struct TDataModule01;

// ---- password digests -------------------------------------------------------------------------

// Legacy digest: MD5 of the text as 7-bit characters (others count as '?'), 32 upper-case hex digits.
// Only read to accept passwords stored by older versions.
QString MD5(const QString& u_pwd);
// Digest stored for every new or changed password: an argon2id string.
QString Kennwort_Digest(const QString& pwd);

enum class PasswordMatch {
    No,
    Yes,
    YesReplace   // right, but stored as clear text, MD5 or with old parameters: store a new digest
};
// A stored argon2id string, a stored 32-digit MD5 digest or a legacy clear-text password. A typed text
// that equals a stored digest is never taken for a clear-text password.
PasswordMatch verifyPassword(const QString& typed, const QString& stored);

// ---- log-in ------------------------------------------------------------------------------------

extern const QString kKennwortInkorrekt;
extern const QString kKontoGesperrt;
extern const QString kGastZugriff;
extern const QString kZugriffslisteFehler;
QString personalNrFehler(const QString& name);

// Configuration key [Anwendung] ServiceKennwort: argon2id digest of the service log-in's password
// once the installation has an administrator (produce it with the tool quorvik-kennwort).
extern const char* const kServiceKennwortSection;
extern const char* const kServiceKennwortKey;
extern const QString kServiceName;

// Repeated wrong passwords for one name slow the answer down: 0.5 s per failure, at most 5 s.
// The account is never locked by it.
class LoginThrottle {
public:
    using Sleep = std::function<void(int ms)>;
    explicit LoginThrottle(Sleep sleep = {});
    static LoginThrottle& shared();   // the program's one throttle, kept across re-log-ins

    int delayMs(const QString& name) const;
    void wait(const QString& name) const;
    void failed(const QString& name);
    void succeeded(const QString& name);
    void setSleep(Sleep sleep);

private:
    QHash<QString, int> failures_;   // by name folded to upper case
    Sleep sleep_;
};

// Whether a staff row (Status, TaetigAb, TaetigBis) keeps its user out: status "S" or outside his validity,
// by whole days (the first and the last day still count).
bool kontoGesperrt(const db::Row& r, const QDate& today);

struct LoginOutcome {
    enum class Status { Accepted, WrongPassword, Locked, NoRights, Failed };
    Status status = Status::WrongPassword;
    bool focusName = false;   // refused with no user row: the name edit gets the focus
    bool accepted() const { return status == Status::Accepted; }
};

// The log-in check of the dialog's OK button: fills the user fields of `dm`, writes the log-in row,
// loads the client access list and checks that the user has any right. Shows its own messages.
LoginOutcome Anmelden(TDataModule01& dm, const QString& name, const QString& password,
                      LoginThrottle& throttle = LoginThrottle::shared(), const QDate& today = QDate::currentDate());

// The service log-in is open with its built-in password only until the first administrator (access level
// 8 or above) with rows in the rights table is saved; closed for good from then on, whatever becomes of
// him. A database that has such an administrator but no record of the closing counts as closed, and
// the closing is recorded then.
bool serviceBootstrapOpen(TDataModule01& dm);
// Records the closing when an administrator with rights exists and it is not recorded yet, in the
// caller's transaction (the one that saves his rights). True when it is closed. Throws db::DbError.
bool dienstAnmeldungSchliessen(TDataModule01& dm);
// Said once the first such administrator is saved; it names where the main window of this edition
// changes the user.
QString dienstAnmeldungGeschlossen(const TDataModule01& dm);

// Marks the service session of `dm` as opened before the closing (with either password) or not; the data
// module's end forgets it.
void dienstSitzungMerken(const TDataModule01& dm, bool bootstrap);
bool dienstSitzungBootstrap(const TDataModule01& dm);

// Whether a service session opened before the closing still counts: no closing recorded, as stored
// now (read only; an unreadable state counts as closed).
bool dienstBootstrapOffenJetzt(const TDataModule01& dm);

// A log-in name reaches one user only: the saved user `lfdNr005`'s name as stored, matched as the log-in
// matches it (without regard to case, in his tenant), refused naming the field when another user holds it.
// Call after writing the name, inside the save's transaction with locks::anmeldeNamen taken alone.
extern const QString kAnmeldeNameVergeben;   // %1 the name, %2 the user holding it
WriteResult anmeldeNameFrei(TDataModule01& dm, int lfdNr005);

// Log-in names of the tenant for the dialog's pick list.
QStringList SQL_Benutzer(TDataModule01& dm);

// Cancelling the log-in in dial-up mode hangs up and marks the start as aborted.
void LoginAbbruch(TDataModule01& dm);

// ---- password change of the logged-in user -----------------------------------------------------

extern const QString kKennwortAendFehler;
extern const QString kKennwortFalsch;
extern const QString kKennwortWiederholung;
extern const QString kKennwortLeer;
extern const QString kKennwortGespeichert;
extern const QString kKennwortUnsicher;

struct Kennung {
    bool found = false;
    QString bName;       // "Name1, Name2"
    QString suchName;    // log-in name
};
// The logged-in user's own row (running number and tenant). Throws db::DbError.
Kennung LiesKennung(TDataModule01& dm);
bool altesKennwortOk(TDataModule01& dm, const QString& alt);
// The hint under the new password: "" or "unsicheres Kennwort" for 6 characters or fewer.
QString kennwortHinweis(const QString& neu);

struct KennwortAendResult {
    enum class Status { Saved, WrongOld, Refused, Failed };
    Status status = Status::Failed;
    QString message;   // the text to show (information on Saved, error otherwise)
};
// "Speichern": checks the old password again, the repetition and the new text, then stores the
// digest of the new password.
// A user locked or out of his validity since his log-in is refused with kKontoGesperrt.
KennwortAendResult SchreibKennung(TDataModule01& dm, const QString& alt, const QString& neu, const QString& wh,
                                  const QDate& heute = QDate::currentDate());

} // namespace core
