await loginCard();
return "{}";
