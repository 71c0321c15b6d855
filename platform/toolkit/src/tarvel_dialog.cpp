/*
 * Dialog class over AbstractDialog with an empty message map, whose construction and data exchange
 * pass straight to the base.
 */
#include "Trv.h"

IMPLEMENT_DYNAMIC(TarvelDialog2, AbstractDialog)

BEGIN_MESSAGE_MAP(TarvelDialog2, AbstractDialog)
END_MESSAGE_MAP()

TarvelDialog2::TarvelDialog2(UINT template_id, CWnd* parent) : AbstractDialog(template_id, parent) {}
TarvelDialog2::~TarvelDialog2() = default;

void TarvelDialog2::DoDataExchange(CDataExchange* dx) { AbstractDialog::DoDataExchange(dx); }
