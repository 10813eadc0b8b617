#pragma once
#include <QDialog>

#include "core/AbkVw.h"
#include "core/EditState.h"
#include "core/FeldBindung_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace core {

struct TDataModule01;

// The code-list editor: one record kind (and family or code filter) per opening.
class TFrm_AbkVw : public QDialog {
    Q_OBJECT
public:
    TFrm_AbkVw(TDataModule01& dm, const QString& u_sa, const QString& u_abk, QWidget* AOwner = nullptr);

    // Opens the editor modally. The openers check the right first ("Kürzelverwaltung-Kartei", ...).
    static void Create_AbkVW(TDataModule01& dm, QWidget* AOwner, const QString& u_sa, const QString& u_abk);
    // Makes the editor known to the main windows (class "TFrm_AbkVw", arguments u_sa, u_abk).
    static void registerWindow();

    AbkModus modus() const { return modus_; }
    const AbkVw& regeln() const { return rules_; }

    // Tree menu "Hochstufen" and a drop of entry `gezogen` on entry `ziel` (the drop event calls it).
    void hochstufen();
    void ablegen(int gezogen, int ziel);

    // Escape, the close box and "Schließen" all end here: typed input is asked for first.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void fillTree(int select);
    void showEntry(const Kuerzel& k);
    Kuerzel input() const;
    void setModus(AbkModus m);
    void updateButtons();
    void clearFields();
    void onSelected();
    void onAnlegen(bool copy);
    void onAendern();
    bool onSpeichern();   // true when the entry was written
    void onAbbruch();
    bool eingabeAufgeben();
    void onLoeschen(bool subtree);
    void onNameLeft();
    void onDigitEdited();
    void updateDays();
    void onFamilyLeft();
    void markFlags();
    void fillNachweis();
    void focusField(const QString& feld);
    std::optional<Kuerzel> selected() const;
    QTreeWidgetItem* itemOf(int lfdNr) const;
    void nachVerschieben(const AbkErgebnis& r, int lfdNr);

    TDataModule01& dm_;
    AbkVw rules_;
    FeldBindung bindung_{QStringLiteral("VAKO058")};
    AbkModus modus_ = AbkModus::Info;
    EditState state_;   // follows modus_ (NAK counts as new) and knows whether the user has typed
    int currentLfdNr_ = 0;
    int newGroup_ = 0;
    bool loading_ = false;

    QLabel* heading_ = nullptr;
    QLabel* status_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QTreeWidget* nachweis_ = nullptr;
    QLabel* nachweisTitel_ = nullptr;
    QLabel* codeCaption_ = nullptr;
    QLineEdit* abk_ = nullptr;
    QComboBox* familie_ = nullptr;
    QLabel* verwendet_ = nullptr;
    QLabel* bezCaption_ = nullptr;
    QLineEdit* bezeichnung_ = nullptr;
    QLabel* kurzCaption_ = nullptr;
    QLineEdit* kurztext_ = nullptr;
    QLabel* langCaption_ = nullptr;
    QPlainTextEdit* langtext_ = nullptr;
    QCheckBox* faktPos_ = nullptr;
    QCheckBox* schutz1_ = nullptr;
    QCheckBox* schutz2_ = nullptr;
    QLabel* artNrCaption_ = nullptr;
    QLineEdit* artNr_ = nullptr;
    QLabel* artLfdNrCaption_ = nullptr;
    QLineEdit* artLfdNr_ = nullptr;
    QWidget* intervall_ = nullptr;
    QComboBox* einheit_ = nullptr;
    QLineEdit* anzahl1_ = nullptr;
    QLineEdit* anzahl2_ = nullptr;
    QWidget* farbeBox_ = nullptr;
    QComboBox* farbe_ = nullptr;
    QPushButton *schliessen_ = nullptr, *anlegen_ = nullptr, *nak_ = nullptr, *aendern_ = nullptr, *speichern_ = nullptr,
                *abbruch_ = nullptr, *loeschen_ = nullptr;
};

} // namespace core
