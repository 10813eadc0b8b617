/*
 * Shows the code list as a tree beside an entry form and lets the user create, copy, change, move
 * and delete entries. The list and the database work stay in rules_; the window keeps the mode,
 * the number of the loaded entry and the group for a new one. Selecting a tree item leads through
 * onSelected and showEntry to setModus, while saving leads through input and Speichern to
 * fillTree. Code that rebuilds the tree sets loading_ so that selection signals stay silent. Code
 * that leaves an edit for another entry sets modus_ to Info before fillTree, because onSelected
 * would otherwise ask whether to give up the typed input.
 */
#include "core/AbkVw_form.h"

#include "core/FeldBindung_form.h"
#include "core/DataModule.h"
#include "core/Feldlaenge.h"
#include "core/FormBits_form.h"
#include "core/UnivScreen.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace core {

using platform::MessageService;

namespace {
// The first colour is also the default: showEntry falls back to index 0 for a stored name that is
// not listed, and clearFields selects it for a new entry.
const QStringList kFarben{QStringLiteral("clBlack"), QStringLiteral("clMaroon"), QStringLiteral("clGreen"),
                          QStringLiteral("clOlive"), QStringLiteral("clNavy"), QStringLiteral("clPurple"),
                          QStringLiteral("clTeal"), QStringLiteral("clGray"), QStringLiteral("clSilver"),
                          QStringLiteral("clRed"), QStringLiteral("clLime"), QStringLiteral("clYellow"),
                          QStringLiteral("clBlue"), QStringLiteral("clFuchsia"), QStringLiteral("clAqua")};

// Drops the "cl" prefix and lets QColor look up the rest, so "clMaroon" becomes "maroon". An empty
// name, one without the prefix or one QColor does not know gives black.
QColor colourOf(const QString& name) {
    const QString n = name.trimmed().toLower();
    if (!n.startsWith(QLatin1String("cl"))) return Qt::black;
    const QColor c(n.mid(2) == QLatin1String("aqua") ? QStringLiteral("cyan") : n.mid(2));
    return c.isValid() ? c : QColor(Qt::black);
}

// The same text serves as the tree label and, in ablegen, as the name of the entry in the question
// and the hint.
QString itemText(AbkArt art, const Kuerzel& k) {
    if (art == AbkArt::Eingabearten) return k.Abk + QStringLiteral(";") + k.Bezeichnung;
    if (art == AbkArt::Fehlerklassen) return k.Bezeichnung + QStringLiteral(";") + k.Kurztext;
    return k.Bezeichnung;
}

// Line edits and memos become read-only, so their text can still be selected and copied. The
// remaining widgets, such as combo and check boxes, are disabled instead.
void setReadOnly(QWidget* w, bool ro) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(ro);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setReadOnly(ro);
    else w->setEnabled(!ro);
    // This replaces the widget's whole style sheet, including the red mark of the two Schutz
    // boxes; setModus therefore calls markFlags after it has gone through the fields.
    w->setStyleSheet(ro ? QStringLiteral("background-color: #ececec;") : QString());
}
} // namespace

// The order matters: buildUi needs only the kind of the list, fillTree needs both the widgets and
// the list that was read, and setModus then sets the access of the filled fields.
TFrm_AbkVw::TFrm_AbkVw(TDataModule01& dm, const QString& u_sa, const QString& u_abk, QWidget* AOwner)
    : QDialog(AOwner), dm_(dm), rules_(dm, u_sa, u_abk) {
    setWindowTitle(rules_.art() == AbkArt::Auftragsarten ? QStringLiteral("Verwalten AUFTRAGS-ARTEN")
                                                         : QStringLiteral("VAKO     Kürzel-Verwaltung"));
    buildUi();
    rules_.Liste_Lesen(true);
    // With an empty list the 0 matches no item, so fillTree clears the form instead of loading an
    // entry.
    fillTree(rules_.liste().isEmpty() ? 0 : rules_.liste().first().LfdNr);
    setModus(AbkModus::Info);
    resize(980, 640);
    TA_UnivScreen::Scale(this, 768);
    // Centred horizontally but placed at the top edge of the usable screen area.
    if (const QScreen* s = screen()) move(s->availableGeometry().center().x() - width() / 2, s->availableGeometry().top());
}

// Runs modally and returns only once the window is closed.
void TFrm_AbkVw::Create_AbkVW(TDataModule01& dm, QWidget* AOwner, const QString& u_sa, const QString& u_abk) {
    TFrm_AbkVw f(dm, u_sa, u_abk, AOwner);
    f.exec();
}

void TFrm_AbkVw::registerWindow() {
    // The first two arguments are the record kind and the code, in that order. A missing one reads
    // as an empty string, because QVariantList::value returns an empty QVariant beyond the end.
    WindowRegistry::add(QStringLiteral("TFrm_AbkVw"), [](QWidget* parent, TDataModule01& dm, const QVariantList& args) {
        TFrm_AbkVw f(dm, args.value(0).toString(), args.value(1).toString(), parent);
        return f.exec();
    });
}

// Creates the form fields for every kind of list and hides those that do not apply. showEntry,
// clearFields, input and setModus can thus use each field without asking whether it exists. A new
// field has to be considered in all four.
void TFrm_AbkVw::buildUi() {
    const AbkArt art = rules_.art();
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    static const QHash<int, QString> headings{
        {int(AbkArt::Eingabearten), QStringLiteral("Verwalten Eingabearten Karteikarte")},
        {int(AbkArt::Allgemein), QStringLiteral("Verwalten allgemeine Kürzel")},
        {int(AbkArt::FeldInhalte), QStringLiteral("Verwalten FeldInhalte")},
        {int(AbkArt::Auftragsarten), QStringLiteral("Verwalten Auftrags-Arten")},
        {int(AbkArt::Fehlerklassen), QStringLiteral("Verwalten Fehlerklassen-Texte")}};
    heading_ = new QLabel(headings.value(int(art)));
    QFont hf = heading_->font();
    hf.setBold(true);
    hf.setPointSizeF(hf.pointSizeF() * 1.3);
    heading_->setFont(hf);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("pnlStatus"));
    status_->setMinimumWidth(90);
    status_->setAlignment(Qt::AlignCenter);
    status_->setFrameShape(QFrame::Panel);
    top->addWidget(heading_);
    top->addStretch();
    top->addWidget(status_);
    layout->addLayout(top);

    auto* nav = new QHBoxLayout;
    // The buttons appear in the order of these calls, since each call appends to the row.
    auto button = [&](const char* name, const QString& text) {
        QPushButton* b = knopf(QLatin1String(name), text);
        nav->addWidget(b);
        return b;
    };
    schliessen_ = button("btnSchliessen", QStringLiteral("Schließen"));
    anlegen_ = button("btnAnlegen", QStringLiteral("Anlegen"));
    nak_ = button("btnNAK", QStringLiteral("NAK"));
    nak_->setToolTip(QStringLiteral("NEUAUFBAU aus KOPIE"));
    aendern_ = button("btnAendern", QStringLiteral("Ändern"));
    speichern_ = button("btnSpeichern", QStringLiteral("Speichern"));
    abbruch_ = button("btnAbbruch", QStringLiteral("Abbruch"));
    loeschen_ = button("btnLoeschen", QStringLiteral("Löschen"));
    nav->addStretch();
    layout->addLayout(nav);

    tabs_ = new QTabWidget;
    auto* split = new QSplitter;
    tree_ = new QTreeWidget;
    tree_->setObjectName(QStringLiteral("TreeView"));
    tree_->setHeaderHidden(true);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    if (rules_.verschiebbar()) {
        // The drop is ours (eventFilter): the tree itself never moves or removes an item.
        tree_->setDragEnabled(true);
        tree_->setDragDropMode(QAbstractItemView::InternalMove);
        // Drag and drop events of an item view arrive at its viewport, so the filter has to sit
        // there and not on the tree itself.
        tree_->viewport()->installEventFilter(this);
    }
    split->addWidget(tree_);

    auto* right = new QWidget;
    auto* form = new QFormLayout(right);
    const QString vako058 = QStringLiteral("VAKO058");
    // With a column name the input length follows the width of that column in VAKO058; without
    // one, 0 is passed.
    auto line = [&](const char* name, const char* spalte = nullptr) {
        return edit(QLatin1String(name), spalte ? feldBreite(vako058, QLatin1String(spalte)) : 0);
    };
    const bool fi = art == AbkArt::FeldInhalte || art == AbkArt::Auftragsarten || art == AbkArt::Fehlerklassen;
    codeCaption_ = new QLabel(art == AbkArt::Auftragsarten ? QStringLiteral("Art:")
                              : art == AbkArt::Fehlerklassen ? QStringLiteral("Gruppe")
                              : fi                            ? QStringLiteral("Feld")
                                                              : QStringLiteral("Kürzel:"));
    abk_ = line("edAbk", "Abk");
    // For entry kinds and general abbreviations the fixed limit replaces the column width set just
    // before; the other three kinds keep the column width.
    if (!fi) abk_->setMaxLength(kAbkKuerzelBreite);
    familie_ = new QComboBox;
    familie_->setObjectName(QStringLiteral("cbFamilie"));
    // Editable, so a name outside the list can be typed; onFamilyLeft checks it when the field is
    // left.
    familie_->setEditable(true);
    familie_->addItems(kAbkFamilien);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(abk_);
    codeRow->addWidget(familie_);
    verwendet_ = new QLabel;
    codeRow->addWidget(verwendet_);
    form->addRow(codeCaption_, codeRow);
    // Code and family are two widgets for the same value. showEntry fills both, and input reads
    // the one that is visible for the kind.
    abk_->setVisible(art != AbkArt::FeldInhalte);
    familie_->setVisible(art == AbkArt::FeldInhalte);
    verwendet_->setVisible(art == AbkArt::Eingabearten);

    const bool fk = art == AbkArt::Fehlerklassen;
    bezCaption_ = new QLabel(fk ? QStringLiteral("Fehlerklasse") : QStringLiteral("Bezeichnung"));
    bezeichnung_ = bindung_.zeile(line("edBezeichnung"), QStringLiteral("Bezeichnung"), fk ? QStringLiteral("Fehlerklasse") : QStringLiteral("Bezeichnung"));
    if (fk) bezeichnung_->setMaxLength(1);
    // Together with the length of 1 this allows a single digit or an empty field.
    if (fk) bezeichnung_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), bezeichnung_));
    form->addRow(bezCaption_, bezeichnung_);
    kurzCaption_ = new QLabel(fk ? QStringLiteral("FK-Text") : QStringLiteral("Kurztext"));
    kurztext_ = bindung_.zeile(line("edKurztext"), QStringLiteral("Kurztext"), fk ? QStringLiteral("FK-Text") : QStringLiteral("Kurztext"));
    form->addRow(kurzCaption_, kurztext_);
    langCaption_ = new QLabel(fk ? QStringLiteral("Erklärung") : QStringLiteral("Langtext"));
    langtext_ = bindung_.memo(new QPlainTextEdit, QStringLiteral("Langtext"), fk ? QStringLiteral("Erklärung") : QStringLiteral("Langtext"));
    langtext_->setObjectName(QStringLiteral("edLangtext"));
    form->addRow(langCaption_, langtext_);
    const bool mitLang = art != AbkArt::Eingabearten;
    langCaption_->setVisible(mitLang);
    langtext_->setVisible(mitLang);
    if (fk)
        form->addRow(new QLabel(QStringLiteral(
            "FK 0 ungeprüft, FK 1 ohne Befund, FK 2 Pflegemangel, beobachten, FK 3 leichter Mangel, 3 Monate, FK 4 Mangel, 1 Monat, "
            "FK 5 schwerer Mangel, 1 Woche, FK 6 SCHWERER MANGEL, SOFORT, FK 7 keine Prüfung durchgeführt, FK 8 Objekt gesperrt, "
            "FK 9 Objekt entfernt")));

    faktPos_ = new QCheckBox(QStringLiteral("mit Folgeposition/en"));
    faktPos_->setObjectName(QStringLiteral("cbFaktPos"));
    faktPos_->setVisible(art == AbkArt::Allgemein);
    form->addRow(faktPos_);

    const bool atr = art == AbkArt::Auftragsarten;
    artLfdNrCaption_ = new QLabel(QStringLiteral("Auftrags-Art"));
    artLfdNr_ = line("edArtLfdNr");
    artLfdNr_->setReadOnly(true);
    form->addRow(artLfdNrCaption_, artLfdNr_);
    artLfdNrCaption_->setVisible(atr);
    artLfdNr_->setVisible(atr);
    artNrCaption_ = new QLabel(atr ? QStringLiteral("Atr-Schlüssel") : QStringLiteral("Platz-Schlüssel"));
    artNr_ = bindung_.zeile(line("edArtNr"), QStringLiteral("ArtNr"), artNrCaption_->text());
    form->addRow(artNrCaption_, artNr_);
    // The key belongs to order kinds and playground categories only.
    auto zeigeSchluessel = [this, atr] {
        // For field values the answer depends on the family currently shown, so it has to be
        // worked out anew whenever that text changes and cannot be settled once here.
        const bool an = atr || (rules_.art() == AbkArt::FeldInhalte &&
                                familie_->currentText().trimmed().compare(QLatin1String("PLATZKATEGORIE"), Qt::CaseInsensitive) == 0);
        artNrCaption_->setVisible(an);
        artNr_->setVisible(an);
    };
    zeigeSchluessel();
    // currentTextChanged also fires when the program sets the text, so selecting an entry of
    // another family shows or hides the key as well.
    connect(familie_, &QComboBox::currentTextChanged, this, zeigeSchluessel);
    schutz1_ = new QCheckBox(QStringLiteral("Atr-Art gilt NUR für gekennzeichnete Geräte"));
    schutz1_->setObjectName(QStringLiteral("cbSchutz1"));
    schutz2_ = new QCheckBox(QStringLiteral("Atr-Inhalt bei Start NICHT automatisch aktualisieren"));
    schutz2_->setObjectName(QStringLiteral("cbSchutz2"));
    form->addRow(schutz1_);
    form->addRow(schutz2_);
    schutz1_->setVisible(atr);
    schutz2_->setVisible(atr);

    intervall_ = new QWidget;
    auto* iv = new QHBoxLayout(intervall_);
    iv->setContentsMargins(0, 0, 0, 0);
    einheit_ = new QComboBox;
    einheit_->setObjectName(QStringLiteral("cbEinheit"));
    einheit_->addItems(kAbkEinheiten);
    anzahl1_ = line("edAnzahl1");
    // The upper limit keeps the days within an int: 99999 years of 365 days are 36,499,635.
    anzahl1_->setValidator(new QIntValidator(0, 99999, anzahl1_));
    anzahl2_ = line("edAnzahl2");
    // Not for typing: updateDays computes the days from count and unit, and showEntry puts in the
    // stored value.
    anzahl2_->setReadOnly(true);
    iv->addWidget(new QLabel(QStringLiteral("Prüf-Abstand")));
    iv->addWidget(anzahl1_);
    iv->addWidget(einheit_);
    iv->addWidget(new QLabel(QStringLiteral("Abstand in Tagen:")));
    iv->addWidget(anzahl2_);
    form->addRow(intervall_);
    intervall_->setVisible(atr);

    farbeBox_ = new QWidget;
    auto* fb = new QHBoxLayout(farbeBox_);
    fb->setContentsMargins(0, 0, 0, 0);
    farbe_ = new QComboBox;
    farbe_->setObjectName(QStringLiteral("cbFarbe"));
    farbe_->addItems(kFarben);
    fb->addWidget(new QLabel(QStringLiteral("Schriftfarbe")));
    fb->addWidget(farbe_);
    fb->addStretch();
    form->addRow(farbeBox_);
    farbeBox_->setVisible(art == AbkArt::Eingabearten || art == AbkArt::Allgemein);

    split->addWidget(right);
    split->setStretchFactor(1, 2);
    tabs_->addTab(split, QStringLiteral("Kürzel"));

    auto* nw = new QWidget;
    auto* nl = new QVBoxLayout(nw);
    nachweisTitel_ = new QLabel;
    nachweis_ = new QTreeWidget;
    nachweis_->setObjectName(QStringLiteral("TreeNachweis"));
    nachweis_->setHeaderHidden(true);
    nl->addWidget(nachweisTitel_);
    nl->addWidget(nachweis_);
    // Without the permission the page is deleted, and nachweis_ and nachweisTitel_ must not be
    // used afterwards. Every call of fillNachweis therefore has to stay behind nachweisErlaubt(),
    // as in onSelected.
    if (rules_.nachweisErlaubt()) tabs_->addTab(nw, QStringLiteral("Nachweis"));
    else nw->deleteLater();
    layout->addWidget(tabs_);

    // Goes through reject() like the close box, so typed input brings up the same question.
    connect(schliessen_, &QPushButton::clicked, this, &QDialog::reject);
    connect(anlegen_, &QPushButton::clicked, this, [this] { onAnlegen(false); });
    connect(nak_, &QPushButton::clicked, this, [this] { onAnlegen(true); });
    connect(aendern_, &QPushButton::clicked, this, &TFrm_AbkVw::onAendern);
    connect(speichern_, &QPushButton::clicked, this, &TFrm_AbkVw::onSpeichern);
    connect(abbruch_, &QPushButton::clicked, this, &TFrm_AbkVw::onAbbruch);
    connect(loeschen_, &QPushButton::clicked, this, [this] { onLoeschen(false); });
    // While fillTree, ablegen or onSelected change the tree themselves, loading_ is set and the
    // signal must not load an entry.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] {
        if (!loading_) onSelected();
    });
    // The position only places the menu. The actions work on the loaded entry, which currentLfdNr_
    // names.
    connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu;
        menu.addAction(QStringLiteral("Aktualisieren"), this, [this] {
            if (!eingabeAufgeben()) return;
            // The user has already agreed to give up the input; with the old mode still set,
            // fillTree would lead to the same question again through onSelected.
            modus_ = AbkModus::Info;
            // false: the code filter of the opening applies to the first read only.
            rules_.Liste_Lesen(false);
            fillTree(currentLfdNr_);
            setModus(AbkModus::Info);
        });
        QAction* hoch = menu.addAction(QStringLiteral("Hochstufen"), this, [this] { hochstufen(); });
        hoch->setEnabled(rules_.verschiebbar() && modus_ == AbkModus::Info);
        // Deletes the entry together with everything below it, whereas the button "Löschen"
        // deletes the entry alone.
        menu.addAction(QStringLiteral("LÖSCHEN"), this, [this] { onLoeschen(true); });
        menu.exec(tree_->viewport()->mapToGlobal(p));
    });
    connect(bezeichnung_, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(bezeichnung_, &QLineEdit::editingFinished, this, &TFrm_AbkVw::onNameLeft);
    if (fk) connect(bezeichnung_, &QLineEdit::textEdited, this, &TFrm_AbkVw::onDigitEdited);
    // textEdited reports typing only. When showEntry sets the count, the stored number of days is
    // not computed over.
    connect(anzahl1_, &QLineEdit::textEdited, this, &TFrm_AbkVw::updateDays);
    connect(einheit_, &QComboBox::activated, this, [this] {
        // An empty count would leave the days empty too; with 0 the unit "KEINER" gives 0 days.
        // setText does not emit textEdited, hence the explicit updateDays below.
        if (einheit_->currentText() == QLatin1String("KEINER")) anzahl1_->setText(QStringLiteral("0"));
        updateDays();
    });
    // Both boxes share the one value Schutz, so at most one may be checked. Unchecking the other
    // runs its handler with false, which only refreshes the marks, so the two do not call each
    // other endlessly.
    connect(schutz1_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) schutz2_->setChecked(false);
        markFlags();
    });
    connect(schutz2_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) schutz1_->setChecked(false);
        markFlags();
    });
    connect(familie_->lineEdit(), &QLineEdit::editingFinished, this, &TFrm_AbkVw::onFamilyLeft);
    // state_ is what eingabeAufgeben and reject ask about typed input, so a new input field
    // belongs in this list. anzahl2_ and artLfdNr_ are not in it: both are read-only and filled by
    // the program.
    meldeAenderungen(state_, {abk_, familie_->lineEdit(), familie_, bezeichnung_, kurztext_, langtext_, faktPos_, schutz1_,
                              schutz2_, artNr_, einheit_, anzahl1_, farbe_});
}

// Rebuilds the tree from the list in rules_ without reading the database, then selects the given
// entry. If that entry is not listed, the first top-level item is taken. Call it with modus_ at
// Info when typed input is to be replaced without a question.
void TFrm_AbkVw::fillTree(int select) {
    loading_ = true;
    tree_->clear();
    const QHash<int, int> parent = rules_.baum();
    QHash<int, QTreeWidgetItem*> items;
    // All items are created before any is attached, because an entry may stand in the list ahead
    // of its parent.
    for (const Kuerzel& k : rules_.liste()) {
        auto* item = new QTreeWidgetItem({itemText(rules_.art(), k)});
        item->setData(0, Qt::UserRole, k.LfdNr);
        item->setForeground(0, colourOf(k.SFarbe1));
        items.insert(k.LfdNr, item);
    }
    for (const Kuerzel& k : rules_.liste()) {
        // An entry at the top has parent 0, for which there is no item, and so becomes a top-level
        // item.
        QTreeWidgetItem* p = items.value(parent.value(k.LfdNr));
        if (p) p->addChild(items.value(k.LfdNr));
        else tree_->addTopLevelItem(items.value(k.LfdNr));
    }
    tree_->expandAll();
    // Has to be false again before the selection below, or onSelected would not run and the form
    // would keep the previous entry.
    loading_ = false;
    QTreeWidgetItem* target = items.value(select);
    if (!target && tree_->topLevelItemCount() > 0) target = tree_->topLevelItem(0);
    if (target) {
        tree_->setCurrentItem(target);   // loads it through onSelected
    } else {
        currentLfdNr_ = 0;
        clearFields();
    }
}

// Follows currentLfdNr_, not the highlighted tree item; the two differ while onSelected asks about
// typed input. In Neu and Nak it is still the entry that was loaded before, and it is empty when
// nothing is loaded.
std::optional<Kuerzel> TFrm_AbkVw::selected() const { return rules_.eintrag(currentLfdNr_); }

// Walks the whole tree, nested items included, and returns null when the number is not there.
QTreeWidgetItem* TFrm_AbkVw::itemOf(int lfdNr) const {
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == lfdNr) return *it;
    return nullptr;
}

void TFrm_AbkVw::hochstufen() {
    const auto k = selected();
    if (!k || modus_ != AbkModus::Info) return;
    // The number goes along so that the moved entry is selected again after the tree is rebuilt.
    nachVerschieben(rules_.Hochstufen(k->LfdNr), k->LfdNr);
}

// Runs only after the drag has ended, so it takes numbers and looks the items up again; a rebuild
// in between would have deleted the items of the drag. A drop on empty space arrives as 0 and
// finds no target.
void TFrm_AbkVw::ablegen(int gezogen, int ziel) {
    if (modus_ != AbkModus::Info) return;
    QTreeWidgetItem* von = itemOf(gezogen);
    QTreeWidgetItem* auf = itemOf(ziel);
    const AbkAblage ablage = rules_.Ablage(gezogen, ziel);
    if (!von || !auf || ablage == AbkAblage::Nichts) return;
    // An entry from one level below the target is moved without a question. On the same level Yes
    // makes it a sub-entry and No only reorders the display.
    if (ablage == AbkAblage::Unterordnen || MessageService::confirm(abkEinfuegenFrage(von->text(0), auf->text(0)))) {
        nachVerschieben(rules_.Unterordnen(gezogen, ziel), gezogen);
        return;
    }
    // No: it goes before the target. Nothing is stored, as the list orders entries by their names.
    // The hint names the entry shown before the target, as the tree stands.
    QTreeWidgetItem* p = auf->parent();
    auto geschwister = [&](int i) { return p ? p->child(i) : tree_->topLevelItem(i); };
    QString vorherText;
    // Goes backwards from the target and skips the dragged item. With A, B, C and B dropped on C,
    // it starts at B, passes over it and finds A. If nothing stands before the target, the text
    // stays empty and the hint says so.
    for (int i = (p ? p->indexOfChild(auf) : tree_->indexOfTopLevelItem(auf)) - 1; i >= 0 && vorherText.isEmpty(); --i)
        if (geschwister(i) != von) vorherText = geschwister(i)->text(0);
    // Taking the item out changes the current item; without the flag another entry would be loaded
    // in passing.
    loading_ = true;
    QTreeWidgetItem* alt = von->parent();
    if (alt) alt->takeChild(alt->indexOfChild(von));
    else tree_->takeTopLevelItem(tree_->indexOfTopLevelItem(von));
    // The target's index is asked for only after the item was taken out, since removing an earlier
    // sibling moves the target up by one. The new place lasts until the next fillTree.
    if (p) p->insertChild(p->indexOfChild(auf), von);
    else tree_->insertTopLevelItem(tree_->indexOfTopLevelItem(auf), von);
    tree_->setCurrentItem(von);
    loading_ = false;
    MessageService::information(abkVorgaengerHinweis(vorherText));
}

// Shared ending of Hochstufen and Unterordnen. A refusal without text leaves the tree alone;
// success, failure and a refusal with text all rebuild it from the list in rules_ and keep the
// entry selected.
void TFrm_AbkVw::nachVerschieben(const AbkErgebnis& r, int lfdNr) {
    if (r.isFailed()) MessageService::error(r.message);
    if (r.isRefused()) {
        if (r.message.isEmpty()) return;   // nothing to move
        MessageService::warning(r.message);   // another workstation changed the tree meanwhile: shown as it is now
    }
    fillTree(lfdNr);
    setModus(AbkModus::Info);
}

bool TFrm_AbkVw::eventFilter(QObject* watched, QEvent* event) {
    if (watched != tree_->viewport()) return QDialog::eventFilter(watched, event);
    const QEvent::Type t = event->type();
    if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop) return false;
    // The cast holds for all three event types, because QDragEnterEvent derives from
    // QDragMoveEvent and that from QDropEvent.
    auto* d = static_cast<QDropEvent*>(event);
    // The event does not name the dragged entry; the current item of the tree is taken for it.
    QTreeWidgetItem* von = tree_->currentItem();
    QTreeWidgetItem* auf = tree_->itemAt(d->position().toPoint());
    const int gezogen = von ? von->data(0, Qt::UserRole).toInt() : 0;
    const int ziel = auf ? auf->data(0, Qt::UserRole).toInt() : 0;
    // Only drags that began in this tree count, and only while nothing is being edited.
    const bool passt = d->source() == tree_ && modus_ == AbkModus::Info;
    if (t == QEvent::DragEnter) {
        // The target is not checked yet: Qt sends move events only after the enter event was
        // accepted, and those judge each position.
        passt ? d->acceptProposedAction() : d->ignore();
        return true;
    }
    if (t == QEvent::DragMove) {
        (passt && rules_.Ablage(gezogen, ziel) != AbkAblage::Nichts) ? d->acceptProposedAction() : d->ignore();
        return true;
    }
    d->setDropAction(Qt::IgnoreAction);   // the dragging view must not remove the item afterwards
    d->accept();
    // The questions come once the drag has ended.
    if (passt) QMetaObject::invokeMethod(this, [this, gezogen, ziel] { ablegen(gezogen, ziel); }, Qt::QueuedConnection);
    // true keeps the event from the tree, whose own InternalMove handling would otherwise move the
    // item.
    return true;
}

void TFrm_AbkVw::onSelected() {
    QTreeWidgetItem* item = tree_->currentItem();
    const int lfd = item ? item->data(0, Qt::UserRole).toInt() : 0;
    const auto k = rules_.eintrag(lfd);
    // Asked before currentLfdNr_ changes, because the way back after No needs the number of the
    // entry being edited.
    if (!eingabeAufgeben()) {
        // No keeps the typed input; the tree goes back to the entry being edited.
        loading_ = true;
        if (QTreeWidgetItem* back = itemOf(currentLfdNr_)) tree_->setCurrentItem(back);
        loading_ = false;
        return;
    }
    // Set before the calls below: updateButtons and fillNachweis reach the entry through
    // selected(), which uses this number.
    currentLfdNr_ = lfd;
    if (k) showEntry(*k);
    // Comes after showEntry, so that the changes it made to the fields do not count as typed
    // input.
    setModus(AbkModus::Info);
    if (rules_.nachweisErlaubt()) fillNachweis();
}

void TFrm_AbkVw::showEntry(const Kuerzel& k) {
    abk_->setText(k.Abk);
    familie_->setCurrentText(k.Abk);
    bezeichnung_->setText(k.Bezeichnung);
    kurztext_->setText(k.Kurztext);
    langtext_->setPlainText(k.Langtext);
    faktPos_->setChecked(k.FaktPos);
    schutz1_->setChecked(k.Schutz == 1);
    schutz2_->setChecked(k.Schutz == 2);
    artNr_->setText(k.ArtNr);
    artLfdNr_->setText(QString::number(k.ArtLfdNr));
    // findText gives -1 for an unknown or empty unit; max turns that into index 0, "KEINER".
    // MatchFixedString compares without regard to case.
    einheit_->setCurrentIndex(std::max(0, einheit_->findText(k.Einheit, Qt::MatchFixedString)));
    anzahl1_->setText(k.Anzahl1);
    anzahl2_->setText(k.Anzahl2);
    const int f = farbe_->findText(k.SFarbe1, Qt::MatchFixedString);
    farbe_->setCurrentIndex(f >= 0 ? f : 0);
    // Gives the binding the row that belongs to the values now shown; input later asks it which
    // fields still show what they showed at read.
    bindung_.gelesen(k.gelesen);
    if (rules_.art() == AbkArt::Eingabearten) {
        // Asks for the usage on every display of an entry kind, so the number is as current as the
        // selection.
        const int n = rules_.Verwendung(k.Abk);
        verwendet_->setText(QStringLiteral("verwendet: ") +
                            (n > 0 ? QStringLiteral("ja (") + QString::number(n) + QLatin1Char(')') : QStringLiteral("nein")));
    }
    // Needed although the boxes have handlers: setChecked emits no signal when the state stays the
    // same.
    markFlags();
}

void TFrm_AbkVw::clearFields() {
    for (QLineEdit* e : {abk_, bezeichnung_, kurztext_, artNr_, artLfdNr_, anzahl1_, anzahl2_}) e->clear();
    familie_->setCurrentText(QString());
    langtext_->clear();
    faktPos_->setChecked(false);
    schutz1_->setChecked(false);
    schutz2_->setChecked(false);
    einheit_->setCurrentIndex(0);
    farbe_->setCurrentIndex(0);
    verwendet_->clear();
    // An empty row, so that the binding no longer refers to the entry shown before.
    bindung_.gelesen({});
}

// Collects the form into one entry for Speichern. The code is trimmed here, while the other texts
// go as typed. SA and TreeTitle are not filled.
Kuerzel TFrm_AbkVw::input() const {
    Kuerzel k;
    k.LfdNr = currentLfdNr_;
    k.Gruppe = newGroup_;
    k.Abk = rules_.art() == AbkArt::FeldInhalte ? familie_->currentText().trimmed() : abk_->text().trimmed();
    k.Bezeichnung = bezeichnung_->text();
    k.Kurztext = kurztext_->text();
    k.Langtext = memoText(langtext_);
    k.FaktPos = faktPos_->isChecked();
    // The reverse of showEntry: 1 for the first box, 2 for the second, 0 for neither.
    k.Schutz = schutz1_->isChecked() ? 1 : schutz2_->isChecked() ? 2 : 0;
    k.ArtNr = artNr_->text();
    k.SFarbe1 = farbe_->currentText();
    if (rules_.art() == AbkArt::Auftragsarten) {
        k.Einheit = einheit_->currentText();
        k.Anzahl1 = anzahl1_->text();
        k.Anzahl2 = anzahl2_->text();
    } else if (const auto alt = selected(); alt && modus_ == AbkModus::Aendern) {
        k.Einheit = alt->Einheit;   // no interval fields here: the stored values stay
        k.Anzahl1 = alt->Anzahl1;
        k.Anzahl2 = alt->Anzahl2;
    }
    // Only a change carries the row as read. In Nak it stays empty, although showEntry bound the
    // row of the copied entry.
    if (const auto alt = selected(); alt && modus_ == AbkModus::Aendern) {
        k.gelesen = alt->gelesen;
        // only while the fields still show that entry
        if (bindung_.satz().werte.value(QStringLiteral("LfdNr")) == alt->gelesen.werte.value(QStringLiteral("LfdNr")))
            k.wieBeimLesen = bindung_.wieBeimLesen();
    }
    return k;
}

// Sets the mode together with everything that depends on it: typed-input state, status panel,
// access to the fields and buttons. Callers fill the fields first, because values set afterwards
// would count as typed.
void TFrm_AbkVw::setModus(AbkModus m) {
    modus_ = m;
    // Every way into a mode starts from the fields as the program filled them: nothing is typed yet.
    if (m == AbkModus::Info) {
        state_.verworfen();
    } else {
        // A copy is treated as a new entry here; only the panel and modus_ tell Nak from Neu.
        state_.wechsle(m == AbkModus::Aendern ? Modus::Aendern : Modus::Neu);
        state_.geladen();
    }
    static const QHash<int, std::pair<QString, QString>> panel{
        {int(AbkModus::Info), {QStringLiteral("INFO"), QStringLiteral("black")}},
        {int(AbkModus::Neu), {QStringLiteral("NEU"), QStringLiteral("blue")}},
        {int(AbkModus::Nak), {QStringLiteral("NAK"), QStringLiteral("green")}},
        {int(AbkModus::Aendern), {QStringLiteral("ÄNDERN"), QStringLiteral("green")}}};
    status_->setText(panel.value(int(m)).first);
    status_->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(panel.value(int(m)).second));
    const bool edit = m != AbkModus::Info;
    const bool neu = m == AbkModus::Neu || m == AbkModus::Nak;
    // The code can be typed only for a new entry, and not where the list has a fixed family, which
    // onAnlegen fills in. An existing entry keeps its code.
    setReadOnly(abk_, !neu || !rules_.familie().isEmpty());
    setReadOnly(familie_, !neu);
    // For defect class texts the name is the class digit; a change may alter the texts but not the
    // digit.
    setReadOnly(bezeichnung_, !edit || (m == AbkModus::Aendern && rules_.art() == AbkArt::Fehlerklassen));
    for (QWidget* w : std::initializer_list<QWidget*>{kurztext_, langtext_, faktPos_, schutz1_, schutz2_, artNr_, einheit_,
                                                     anzahl1_, farbe_})
        setReadOnly(w, !edit);
    markFlags();
    updateButtons();
}

// Runs on every mode change and every change of the name. With an empty list in Info only
// "Anlegen" is enabled, as the other actions need an entry or an edit.
void TFrm_AbkVw::updateButtons() {
    const auto k = selected();
    const bool info = modus_ == AbkModus::Info;
    const bool neu = modus_ == AbkModus::Neu || modus_ == AbkModus::Nak;
    anlegen_->setEnabled(info);
    aendern_->setEnabled(info && k && rules_.darfAendern(*k));
    nak_->setEnabled(info && k && rules_.nakErlaubt());
    abbruch_->setEnabled(!info);
    // A new entry needs a name that is not blank before it can be saved; a change can be sent at
    // any time.
    speichern_->setEnabled(modus_ == AbkModus::Aendern || (neu && !bezeichnung_->text().trimmed().isEmpty()));
    // Deleting with the button is possible only from within a change of the entry.
    loeschen_->setEnabled(modus_ == AbkModus::Aendern && k && rules_.darfLoeschen(*k));
}

void TFrm_AbkVw::onAnlegen(bool copy) {
    const auto k = selected();
    // Reset first, or a Yes given for an earlier entry would put this one into that group as well.
    newGroup_ = 0;
    // Takes the group of the selected entry, not its number. If that entry has Gruppe 12, the new
    // one hangs below entry 12 beside it; if it is itself the head 12, the new one hangs below it.
    if (rules_.mitGruppenFrage() && k && MessageService::confirm(abkGruppenFrage(k->TreeTitle))) newGroup_ = k->Gruppe;
    if (copy && k) {
        showEntry(*k);
        // A copy takes over all contents except the code, which has to be entered anew.
        abk_->clear();
        familie_->setCurrentText(QString());
    } else {
        clearFields();
    }
    // Follows the clearing above, which would otherwise empty the fixed family again.
    if (!rules_.familie().isEmpty()) abk_->setText(rules_.familie());
    if (rules_.art() == AbkArt::Auftragsarten) artLfdNr_->setText(QString::number(rules_.naechsteArtLfdNr()));
    // For a copy showEntry has put in the usage of the original, which does not apply to the new
    // entry.
    verwendet_->clear();
    setModus(copy ? AbkModus::Nak : AbkModus::Neu);
    (rules_.art() == AbkArt::FeldInhalte ? static_cast<QWidget*>(familie_) : rules_.familie().isEmpty() ? abk_ : bezeichnung_)
        ->setFocus();
}

void TFrm_AbkVw::onAendern() {
    const auto k = selected();
    if (!k || !rules_.darfAendern(*k)) return;
    const QString warning = rules_.aenderungsWarnung(*k);
    // The warning only informs; the change begins in any case.
    if (!warning.isEmpty()) MessageService::warning(warning);
    setModus(AbkModus::Aendern);
    kurztext_->setFocus();
}

void TFrm_AbkVw::focusField(const QString& feld) {
    // For field values the code sits in the family box, since abk_ is hidden there and could not
    // take the focus.
    const QHash<QString, QWidget*> fields{{QStringLiteral("Abk"), rules_.art() == AbkArt::FeldInhalte ? static_cast<QWidget*>(familie_) : abk_},
                                          {QStringLiteral("Bezeichnung"), bezeichnung_}, {QStringLiteral("Kurztext"), kurztext_},
                                          {QStringLiteral("Langtext"), langtext_}, {QStringLiteral("ArtNr"), artNr_},
                                          {QStringLiteral("Anzahl1"), anzahl1_}, {QStringLiteral("Einheit"), einheit_}};
    // An empty or unknown field name finds no widget, and the focus stays where it is.
    if (QWidget* w = fields.value(feld)) w->setFocus();
}

// Returns true only when the entry was saved. reject relies on this to keep the window open after
// a refusal, a failure or a No to the key question.
bool TFrm_AbkVw::onSpeichern() {
    const Kuerzel k = input();
    // Enter keeps the input, so that the key can be put right
    if (const QString frage = rules_.schluesselFrage(modus_, k);
        !frage.isEmpty() && MessageService::show(platform::MsgKind::Question, frage, {}, platform::MsgAnswer::No) != platform::MsgAnswer::Yes) {
        focusField(QStringLiteral("ArtNr"));
        return false;
    }
    const AbkErgebnis r = rules_.Speichern(modus_, k);
    switch (r.status) {
    case AbkErgebnis::Status::Refused:
        // A refusal over the key appears as a warning, others as an error. Without a text no
        // message is shown, but the focus still goes to the field.
        if (r.field == QLatin1String("ArtNr")) MessageService::warning(r.message);
        else if (!r.message.isEmpty()) MessageService::error(r.message);
        focusField(r.field);
        return false;
    case AbkErgebnis::Status::Failed:
        // the typed entry stays: the user can save it again or give it up with "Abbruch"
        MessageService::error(r.message);
        return false;
    case AbkErgebnis::Status::Saved:
        // state_ still counts the saved input as typed; without this line fillTree would ask
        // whether to give it up.
        modus_ = AbkModus::Info;
        // The key is the saved entry, so a new one is selected at once.
        fillTree(int(r.key));
        // fillTree reaches setModus only through onSelected, that is, only if there was an item to
        // select. This call covers the empty tree too.
        setModus(AbkModus::Info);
        return true;
    }
    return false;
}

void TFrm_AbkVw::onAbbruch() {
    // After Neu or Nak this is the entry that was loaded before, so giving up returns to it.
    if (const auto k = selected()) showEntry(*k);
    else clearFields();
    setModus(AbkModus::Info);
}

// Another entry or a fresh list replaces typed input only when the user gives it up.
bool TFrm_AbkVw::eingabeAufgeben() {
    // The question appears only during an edit with typed input; otherwise the answer is yes at
    // once.
    return modus_ == AbkModus::Info || !state_.geaendert() || MessageService::confirmDestructive(kAbkVerwerfen);
}

// QDialog sends the close box through reject() too. "Ja" saves; a refused or failed save has said why and
// keeps the window open. "Nein" drops the input.
void TFrm_AbkVw::reject() {
    // The conditions are checked from left to right: outside an edit or with nothing typed there
    // is no question, and saving starts only after "Ja".
    if (modus_ != AbkModus::Info && state_.geaendert() && MessageService::confirm(kAbkSpeichernFrage) && !onSpeichern()) return;
    QDialog::reject();
}

void TFrm_AbkVw::onLoeschen(bool subtree) {
    const auto k = selected();
    if (!k) {
        MessageService::information(kAbkKeinDatensatz);
        return;
    }
    const QString question = subtree ? abkKnotenLoeschFrage(k->TreeTitle) : abkLoeschFrage(k->Abk, k->Bezeichnung);
    if (!MessageService::confirmDestructive(question)) return;
    const AbkErgebnis r = rules_.Loeschen(k->LfdNr, subtree);
    if (!r.ok()) {
        if (r.isFailed()) MessageService::error(r.message);
        else MessageService::warning(r.message);
    }
    // The edit ends whether or not the deletion succeeded, and the tree is rebuilt without asking
    // about typed input.
    modus_ = AbkModus::Info;
    // The deleted entry cannot be selected any more, so 0 leads to the first one; after a refusal
    // or failure the entry stays selected.
    fillTree(r.ok() ? 0 : k->LfdNr);
    setModus(AbkModus::Info);
}

void TFrm_AbkVw::onNameLeft() {
    if (modus_ != AbkModus::Neu && modus_ != AbkModus::Nak) return;
    const QString name = bezeichnung_->text().trimmed();
    if (name.isEmpty()) return;
    if (rules_.art() == AbkArt::Fehlerklassen) {
        const QString warning = rules_.vorhandeneFehlerklasse(name);
        if (!warning.isEmpty()) MessageService::warning(warning);
    }
    // A name that is already listed ends the new entry and loads the existing one instead. Typing
    // "abnahme" finds "Abnahme", as case does not count. The mode is set to Info first, so the
    // switch happens without a question.
    if (const auto k = rules_.inListe(name)) {
        modus_ = AbkModus::Info;
        fillTree(k->LfdNr);
        setModus(AbkModus::Info);
    }
}

void TFrm_AbkVw::onDigitEdited() {
    bool ok = false;
    const int n = bezeichnung_->text().toInt(&ok);
    if (ok && (n < 0 || n > 9)) MessageService::warning(kAbkFkBereich);
}

// "Woche" with a count of 3 gives 21 days. An empty or non-numeric count gives no value and
// empties the field.
void TFrm_AbkVw::updateDays() {
    const auto days = abkAbstandTage(einheit_->currentText(), anzahl1_->text());
    anzahl2_->setText(days ? QString::number(*days) : QString());
}

void TFrm_AbkVw::onFamilyLeft() {
    if (modus_ != AbkModus::Neu && modus_ != AbkModus::Nak) return;
    const QString f = familie_->currentText().trimmed();
    // An empty family passes here without a message, so the field can be left again.
    if (f.isEmpty()) return;
    for (const QString& known : kAbkFamilien)
        if (known.compare(f, Qt::CaseInsensitive) == 0) return;
    MessageService::error(kAbkFeldnameFehlt);
    // An unknown name is removed and the focus returns to the field; setting the text also updates
    // whether the key is shown.
    familie_->setCurrentText(QString());
    familie_->setFocus();
}

// Replaces the style of both boxes, so an unchecked box also loses the grey that setReadOnly gave
// it.
void TFrm_AbkVw::markFlags() {
    for (QCheckBox* c : {schutz1_, schutz2_})
        c->setStyleSheet(c->isChecked() ? QStringLiteral("font-weight: bold; background-color: red;") : QString());
}

// Groups the objects using the selected order kind by district and then by place. Without a
// selection it asks for number 0.
void TFrm_AbkVw::fillNachweis() {
    nachweis_->clear();
    const auto k = selected();
    bool ok = true;
    const QList<NachweisZeile> rows = rules_.Nachweis(k ? k->ArtLfdNr : 0, &ok);
    if (!ok) {
        MessageService::error(kAbkNachweisFehler);
        // The title is emptied too, so that a failed query does not look like a count of zero.
        nachweisTitel_->clear();
        return;
    }
    nachweisTitel_->setText(abkNachweisTitel(int(rows.size())));
    QHash<QString, QTreeWidgetItem*> districts, places;
    for (const NachweisZeile& z : rows) {
        // Rows with a blank district are gathered under one common heading.
        const QString ot = z.Ort_OT.trimmed().isEmpty() ? QStringLiteral("ohne Ortsteilangabe") : z.Ort_OT;
        // operator[] creates a null entry for a new district, and the reference lets the
        // assignment below store the item in the hash. Districts thus appear in the order in which
        // the rows first name them.
        QTreeWidgetItem*& d = districts[ot];
        if (!d) {
            d = new QTreeWidgetItem({ot});
            nachweis_->addTopLevelItem(d);
        }
        // The district is part of the key, so places of the same name in two districts stay apart.
        // The separator keeps "A" with "BC" distinct from "AB" with "C", which would both read
        // "ABC".
        QTreeWidgetItem*& p = places[ot + QLatin1Char('\x1f') + z.Platzname];
        if (!p) {
            p = new QTreeWidgetItem({z.Platzname});
            d->addChild(p);
        }
        // Each object goes to the front, so those of one place appear in reverse order of the
        // rows: 1, 2, 3 are shown as 3, 2, 1.
        p->insertChild(0, new QTreeWidgetItem(
                              {QStringLiteral("[%1] %2 (%3)").arg(z.LfdNr).arg(z.ObjektBezeichnung, z.Klasse)}));
    }
    nachweis_->expandAll();
}

} // namespace core
