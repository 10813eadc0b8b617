#pragma once
#include <QObject>
#include <QWidget>
#include <functional>

#include "core/FeldBindung_form.h"
#include "contacts/Vako_Kunden.h"
#include "contacts/Vako_Kunden_Tabs.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTabWidget;

namespace contacts {

class TFrm_Kunden;
class TRechnungSeite;

// A read-only grid: columns by field name, caption and width in characters.
struct Spalte {
    QString feld;
    QString titel;
    int zeichen = 10;
    core::GridFormat format = core::GridFormat::Text;
};
// A list that can grow: a grid over its query, read a page at a time, each row in its colour when `farbe`
// is given.
QTableView* neuesGrid(const QString& name, const QList<Spalte>& spalten, std::function<Zeilenfarbe(const db::Row&)> farbe,
                      core::TDataModule01& dm, QWidget* parent = nullptr);
// Runs the grid's query and selects its first row; false with the database's message.
bool fuelleGrid(QTableView* t, const core::GridQuery& q, QString* fehler = nullptr);

// Tab "Ansprechpartner": the contact persons of the shown contact with their own navigator and
// modes I "Info", E "Aend", N "Neu".
class TAnsprechSeite : public QWidget {
    Q_OBJECT
public:
    using Modus = contacts::Modus;
    TAnsprechSeite(core::TDataModule01& dm, std::function<core::Record()> kontakt, QWidget* parent = nullptr);
    void zeige(int lfdNr001);                 // lists the persons, first one shown
    bool bearbeitet() const { return state_.bearbeitet(); }
    bool getippt() const { return state_.bearbeitet() && state_.geaendert(); }
    // Posts a person still being edited; false (message shown) when that failed.
    bool speichern();
    void abbrechen();
    Modus modus() const { return state_.modus(); }

private:
    void zeigeZeile(int index);
    void setModus(Modus m);
    void loeschen();
    void adresse();

    core::TDataModule01& dm_;
    std::function<core::Record()> kontakt_;
    int lfdNr001_ = 0;
    core::GridModel* liste_ = nullptr;   // the persons, read as the grid shows them
    int aktuell_ = -1;
    core::EditState state_;   // the caller's rights
    core::FeldBindung bindung_{QStringLiteral("VAKO002")};   // the contact person's fields and their columns
    QList<std::pair<QString, QLineEdit*>> felder_;
    QPlainTextEdit* Bemerkung = nullptr;
    QTableView* Grid = nullptr;
    QLabel* PStatus = nullptr;
    QPushButton *BtnNeu = nullptr, *BtnAendern = nullptr, *BtnSpeichern = nullptr, *BtnAbbruch = nullptr,
                *BtnLoeschen = nullptr, *BtnErster = nullptr, *BtnZurueck = nullptr, *BtnVor = nullptr,
                *BtnLetzter = nullptr, *BtnAdresse = nullptr;
    QFrame* PVorschau = nullptr;
    QPlainTextEdit* Vorschau = nullptr;
};

// The panel of the deviating delivery and invoice addresses. A column is written at the contact's
// save only when something was typed into it since the contact was shown.
class TAbwAdrPanel : public QWidget {
    Q_OBJECT
public:
    explicit TAbwAdrPanel(core::TDataModule01& dm, QWidget* parent = nullptr);
    // Loads the contact's rows and clears the typed-in marks; true when one of the two exists.
    bool laden(int lfdNr001);
    void leeren();
    void setBearbeitbar(bool on);
    // Writes the typed-in columns for the saved contact; each failure leaves its message in `fehler`
    // and undoes only its own writes.
    void schreiben(int lfdNr001, QStringList& fehler);

private:
    struct AbwSpalte {
        AbwArt art;
        QList<std::pair<QString, QLineEdit*>> felder;
        bool getippt = false;
        std::optional<core::Record> gelesen;   // the row as laden read it
    };
    QWidget* baueSpalte(AbwSpalte& s, const QString& titel);

    core::TDataModule01& dm_;
    AbwSpalte ls_{AbwArt::Lieferschein, {}, false, {}};
    AbwSpalte re_{AbwArt::Rechnung, {}, false, {}};
};

// Everything the tab pages and the buttons of the contact form add to it; the form calls in when a
// contact is shown, the tab changes, the contact is saved or the edit is cancelled.
class KundenReiter : public QObject {
    Q_OBJECT
public:
    struct Seiten {
        QTabWidget* tabs = nullptr;
        QWidget *anschrift = nullptr, *ansprech = nullptr, *objekte = nullptr, *nachweise = nullptr, *auftraege = nullptr,
                *aufgaben = nullptr, *dokumente = nullptr, *rechnung = nullptr;
        QFrame* abwAdr = nullptr;
        QCheckBox* cbAbwAdr = nullptr;
    };
    KundenReiter(TFrm_Kunden& form, core::TDataModule01& dm, const Seiten& s, std::function<void(int)> kontaktZeigen);

    // A contact (or none, lfdNr 0) is shown: deviating addresses and referencing contacts are loaded.
    void kontaktGezeigt(int lfdNr001);
    void modusGeaendert();
    // The tab changed to `page`; false when the form is to return to the address tab.
    bool tabGewechselt(QWidget* page);
    // The window closes: billing conditions being typed are stored as leaving their tab stores them;
    // false when they cannot be (their message was shown) and the window stays.
    bool schliessenErlaubt();
    // Another contact is to be shown (search, new contact, a move) or the contact is saved: a person or
    // conditions being edited are stored as leaving their page stores them; false when one cannot be
    // (message shown, input kept).
    bool eingabeGesichert();
    // The page holding a person or conditions still being edited, or null.
    QWidget* seiteMitEingabe() const;
    // Inside the contact's save: the deviating addresses.
    void beimSpeichern(int lfdNr001);
    // After the save: messages of writes that failed.
    void nachSpeichern();
    void abbruch();
    bool zeigtAnsprech() const;
    // A page holds input that closing the form would lose: a typed contact person, conditions being edited.
    bool eingabeOffen() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    core::Record kontakt() const;
    void baueLeiste();
    void vorschau();
    void karte();
    void dokumenteVw();
    void dokumentOeffnen(int row);
    void zeigeSeite(QWidget* page);
    void zeigeNachweise();
    void zeigeAufgaben();
    void zeigeDokumente();
    void zeigeReferenzen(int lfdNr001);
    void oeffneObjekte();
    void oeffneAuftraege();

    TFrm_Kunden& form_;
    core::TDataModule01& dm_;
    Seiten s_;
    std::function<void(int)> kontaktZeigen_;
    bool vako001_ = false;
    int lfdNr001_ = 0;
    QStringList fehler_;
    QWidget* rechnungVorher_ = nullptr;

    TAnsprechSeite* ansprech_ = nullptr;
    TAbwAdrPanel* abwAdr_ = nullptr;
    TRechnungSeite* rechnung_ = nullptr;
    QTableView *GridNachweise = nullptr, *GridAufgaben = nullptr;
    QTableView *GridDokumente = nullptr, *GridReferenz = nullptr;
    QLabel *lblNachweise = nullptr, *lblKeineDokumente = nullptr;
    QFrame *PVorschau = nullptr, *PReferenz = nullptr;
    QPlainTextEdit *MemoAnschrift = nullptr, *MemoListenkopf = nullptr;
    QPushButton *BtnVorschau = nullptr, *BtnKarte = nullptr, *BtnDokuVw = nullptr, *BtnPruefungen = nullptr;
};

} // namespace contacts
