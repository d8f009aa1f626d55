#pragma once
// The keyboard picture as a screen reader meets it: a panel whose children are the keys, each
// a push button named by its key, whose press action does what a click on the key does (the
// key's function picker in function mode, the brush in colour mode). Without it the picture
// is one graphic, and a keyboard key can be given a function only with a pointer.
class CKBColorDlg;

void InstallKbPictureAccessible();
// The key interfaces of a picture that is going away.
void ForgetKbKeyAccessibles(const CKBColorDlg* pPicture);
