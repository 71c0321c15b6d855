#pragma once

#include "afxdisp.h"
