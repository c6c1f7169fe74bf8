await logIn();
await atFrame("the dashboard", dashboardShown);
return "{}";
