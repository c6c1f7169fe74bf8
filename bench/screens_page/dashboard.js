type(document.querySelector('.auth-form input[type="password"]'), password);
await pause(0);
document.querySelector(".auth-submit").click();
await atFrame("the dashboard", () => document.querySelector(".dashboard-page") && !document.body.textContent.includes("Carregando banco local"));
return "{}";
