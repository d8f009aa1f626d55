#pragma once
// ChijiDlg: the gun preset dialog. In gun mode the user picks one of the seven guns, its
// scope level, recoil value and fire speed; in bullet mode a bullet macro from the bullet
// folder. Both modes take the key's colour (through the free colour panel) and the gun
// option of mode 2. OK hands back a CGunPreset; bullet mode without a bullet macro tells the
// user and stays open. Field and OK rules are the core's (KeyDialogRules).
#include <QImage>
#include <array>
#include <string>

#include "panels/dialogs/SkinDlg.h"
#include "session/KeyDialogRules.h"

class CColorBtnDlg;
class CTreeCtrlEx;
class CTreeCtrlImageEx;

class ChijiDlg : public CSkinDlg {
    Q_OBJECT
public:
    static constexpr const char* kBackground = "chiji_nr.png";
    enum : int {
        ID_MODE_GUN = 1101,
        ID_MODE_BULLET = 1102,
        ID_LEVEL0 = 1110, // three scope levels
        ID_OPT0 = 1120,   // two gun options
        ID_GUNS = 1130,
        ID_BULLETS = 1131
    };
    static constexpr int kLevels = 3;
    // Layout in client pixels.
    static QRect TitleRect() { return WinRect(12, 9, 300, 29); }
    static QPoint ModeRadioPos(int nKind) { return QPoint(nKind == 0 ? 30 : 170, 58); }
    static QRect ListRect() { return QRect(30, 88, 260, 266); }
    static QRect LevelHeadingRect() { return WinRect(320, 88, 580, 106); }
    static QPoint LevelRadioPos(int nLevel) {
        static constexpr int kX[3] = {320, 410, 465};
        return QPoint(kX[nLevel < 0 ? 0 : nLevel > 2 ? 2 : nLevel], 112);
    }
    static QRect RecoilRect() { return QRect(320, 162, 80, 24); }
    static QRect SpeedRect() { return QRect(320, 216, 80, 24); }
    static QRect SwatchRect() { return QRect(320, 270, 48, 20); }
    static QRect OptionHeadingRect() { return WinRect(320, 298, 580, 316); }
    static QPoint OptionRadioPos(int nOpt) { return QPoint(320 + nOpt * 130, 320); }

    // start: GunPresetFrom the button's assignment; strBulletFolder: the bullet macros'
    // folder (GetMacroFolders(var).strBMac).
    ChijiDlg(QWidget* pParent, const CGunPreset& start, std::string strBulletFolder);

    // After OK.
    const CGunPreset& Result() const { return m_result; }

    // The controls, for the owner and tests.
    CPngBtn* ModeRadio(int nKind) const { return m_apMode[size_t(nKind)]; }
    CPngBtn* LevelRadio(int nLevel) const { return m_apLevel[size_t(nLevel)]; }
    CPngBtn* OptionRadio(int nOpt) const { return m_apOpt[size_t(nOpt)]; }
    CTreeCtrlImageEx* GunList() const { return m_pGuns; }
    CTreeCtrlEx* BulletTree() const { return m_pBullets; }
    QLineEdit* RecoilField() const { return m_pRecoil; }
    QLineEdit* SpeedField() const { return m_pSpeed; }
    CColorBtnDlg* Swatch() const { return m_pSwatch; }
    int Kind() const { return m_nKind; }
    int Gun() const { return m_nGun; }

protected:
    void BuildControls() override;
    void PaintOver(QPainter& p) override;
    void OnOk() override;
    bool event(QEvent* pEvent) override;

private:
    void BuildGunList();
    void BuildBulletTree();
    void ShowKind(int nKind);
    void TickOne(std::array<CPngBtn*, 3>& apRadios, int nIndex);
    void OnGunPicked(int nGun);
    void OnFieldEdited(QLineEdit* pField, int nMax);
    QRect CaptionRight(const CPngBtn* pRadio, int nWidth) const;

    CGunPreset m_start;
    CGunPreset m_result;
    std::string m_strBulletFolder;
    int m_nKind = 0;
    int m_nGun = 0;
    int m_nLevel = 0;
    int m_nOpt = 0;
    std::array<QImage, 2 * GUN_COUNT> m_aGunImages; // picture and highlighted picture per gun
    std::array<CPngBtn*, 3> m_apMode{};
    std::array<CPngBtn*, 3> m_apLevel{};
    std::array<CPngBtn*, 3> m_apOpt{};
    CTreeCtrlImageEx* m_pGuns = nullptr;
    CTreeCtrlEx* m_pBullets = nullptr;
    QLineEdit* m_pRecoil = nullptr;
    QLineEdit* m_pSpeed = nullptr;
    CColorBtnDlg* m_pSwatch = nullptr;
};
