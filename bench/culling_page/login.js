// Logs in with password as a user would.
await logIn();
await waitFor("the dashboard", dashboardShown);
return "{}";
