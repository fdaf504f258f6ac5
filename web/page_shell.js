// The page as an app the player keeps: what the browser hands it as an installed app (files opened with it from
// the file manager, files shared to it) and the worker that keeps it offline.
