#include "support/url_catcher.h"

#include "moc_url_catcher.cpp"
