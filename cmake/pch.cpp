// Nothing but the shared precompiled headers.
