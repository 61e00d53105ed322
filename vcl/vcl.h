// The whole component layer in one include.
#pragma once

#include "vcl/application.h"
#include "vcl/button.h"
#include "vcl/component.h"
#include "vcl/controls.h"
#include "vcl/dispatch.h"
#include "vcl/edit.h"
#include "vcl/events.h"
#include "vcl/exception.h"
#include "vcl/form.h"
#include "vcl/image.h"
#include "vcl/menu.h"
#include "vcl/modal.h"
#include "vcl/timer.h"
