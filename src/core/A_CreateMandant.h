#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace core {

struct TDataModule01;

extern const QString kMandantNrUngueltig;   // %1: the text entered
extern const QString kVorlageNrUngueltig;   // %1: the text entered

// A tenant number as typed: a whole number above 0, blanks around it allowed.
std::optional<int> mandantenNummer(const QString& text);
// The template database: "VAKO_98" when the text is empty, else "VAKO_" + the number; none when invalid.
std::optional<QString> vorlageDatenbank(const QString& text);

// Makes the database "VAKO_" + tenant number for a client organisation: its working tables empty, the
// chart of accounts, the object catalogue and the code list copied from a template database, and the
// copied rows given the new tenant number. All of it or nothing: the database is built under the name
// "VAKO_7_partial" and renamed when complete; on a failure it is removed, and remains of a run that
// was killed are removed by the next one. The program stays connected to its own database, so its state keeps matching it.
// Progress lines go to `zeile`; the boxes go through platform::MessageService.
class A_CreateMandant {
public:
    using Zeile = std::function<void(const QString&)>;
    A_CreateMandant(TDataModule01& dm, Zeile zeile);

    // The whole procedure; true when the database was made and filled.
    bool Erstellen(const QString& mandantNr, const QString& vorlage);
    // The tenant-number adjustment alone, on the database the program is connected to, all four tables
    // or none of them (to repeat an adjustment).
    bool MandantNrAnpassen(const QString& mandantNr);

    // The tables made empty in a new tenant database, in creation order.
    static const QStringList& tabellen();

private:
    bool Create_MandantenDB(const QString& name, const QString& vorlage);
    bool leereVorlage(const QString& vorlage);
    bool rohbauAnlegen(const QString& name);
    void rohbauEntfernen(const QString& rohbau);
    // `name` is the database written, `titel` the name the progress lines show.
    bool Setz_MandantNr(const QString& name, const QString& titel, int mandant);
    bool Update_Tab(const QString& name, const QString& table, int mandant);
    void fehlgeschlagen(const QString& name);

    TDataModule01& dm_;
    Zeile zeile_;
};

} // namespace core
