// What the network readers need beyond the value code: the version switch of the text services.
bool g_Version2 = false;
